// A KeePass database in the KDBX 4 format, which KeePassXC and KeePass open:
// the entries of safe/KeePassXml.h under a master password, with nothing of
// them in the clear anywhere in the bytes.
//
// The layout: the outer header (ChaCha20 as the file's cipher, no
// compression, Argon2id as the key derivation), its SHA-256 and its
// HMAC-SHA-256, then the HMAC-protected block stream carrying, under
// ChaCha20, the inner header (ChaCha20 as the inner stream, its key) and
// the XML, whose Password and Notes values are written under that inner
// stream as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Secret.h"
#include "safe/KeePassXml.h"

namespace sealwick {

// What one guess at the master password costs: Argon2id over `memoryBytes`
// for `iterations` passes, on one lane. The defaults are KeePassXC's for a
// new database (64 MiB, 10 passes) before it times the computer; KeePassXC
// spreads the same memory over up to 4 lanes, which an attacker pays for
// alike.
struct TKdbxCost {
    std::uint64_t memoryBytes = 64u << 20;
    std::uint64_t iterations = 10;
};

// The database file's bytes: one group named `groupName` (UTF-8) holding
// `entries` in their order (as WriteKeePassXml, and raising as it does),
// under `masterPassword` (UTF-8 bytes, as KeePass takes a password), with
// fresh random seeds, salt and keys. Raises Exception when the key
// derivation cannot get its memory.
std::string WriteKdbx(std::string_view groupName, const std::vector<TKeePassEntry>& entries,
                      const TSecret& masterPassword, const TKdbxCost& cost = {});

}  // namespace sealwick
