// The age v1 format (age-encryption.org/v1): a file encrypted to a
// passphrase or to X25519 recipients, which the age tool decrypts.
//
// Its layout: a text header (the version line, one stanza per recipient
// wrapping the file's random 16-byte key, "---" and the header's
// HMAC-SHA-256), a 16-byte nonce, then the payload: the plain text in
// chunks of 64 KiB, each sealed with ChaCha20-Poly1305 under a key derived
// from the file key and the nonce, its nonce the chunk's number and a flag
// on the last one, so a file cut short, reordered or changed anywhere fails
// to decrypt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Secret.h"

namespace sealwick {

// age's own default work factor for a passphrase: scrypt with N = 2^18
// (about a second and 256 MiB per try).
inline constexpr int kAgeScryptWorkFactor = 18;

// The plain bytes of one chunk, and what sealing adds to each.
inline constexpr std::size_t kAgeChunkBytes = 64 << 10;
inline constexpr std::size_t kAgeTagBytes = 16;

// The 32-byte X25519 key of a recipient "age1..." (Bech32, BIP 173, under
// the human-readable part "age", in one case throughout). Raises Exception
// naming the recipient for anything else.
std::string age_recipient_key(std::string_view recipient);

// The recipients of a recipients file's text (age -R): one a line, blank
// lines and lines starting with "#" passed over. Raises Exception naming
// the file and the line of a recipient it cannot read, or when there is
// none.
std::vector<std::string> age_recipients_of_text(std::string_view text, const std::string& fileName);

// To whom the files go: a passphrase (UTF-8), or recipients' keys
// (age_recipient_key), not both.
struct TAgeTarget {
    TSecret passphrase;
    int workFactor = kAgeScryptWorkFactor;
    std::vector<std::string> recipientKeys;
};

// One age file: a fresh file key, its header and nonce, and the payload key.
class TAgeFile {
public:
    // Raises Exception when the target has no passphrase and no recipient,
    // or scrypt cannot get its memory.
    explicit TAgeFile(const TAgeTarget& target);

    // The bytes before the payload: the header and the nonce.
    const std::string& Preamble() const { return preamble_; }

    // Seals chunk `index` (its `size` bytes at `data`, kAgeChunkBytes unless
    // it is the last, which may be shorter, and empty only in an empty
    // file) in place, the tag written after it: `data` holds size +
    // kAgeTagBytes. Safe to call from several threads at once.
    void SealChunk(std::uint64_t index, bool last, std::uint8_t* data, std::size_t size) const;

private:
    std::string preamble_;
    TSecret payloadKey_;
};

}  // namespace sealwick
