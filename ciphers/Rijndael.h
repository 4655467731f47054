// Rijndael with a 128-bit block; AES (FIPS-197) for 16-, 24- and 32-byte keys.
// Table-driven: not constant-time.
#pragma once

#include <cstdint>

#include "ciphers/CipherTypes.h"

namespace sealwick {

struct TRDLContext {
    bool Encrypt;
    std::int32_t Rounds;  // Nr, 10 to 14
    TRDLBlock Rk[15];  // round keys in FIPS-197 byte order; only 0..Rounds are used
};

// Keys the context. The key size is a byte count that is clamped, not
// checked: Nk = keySize / 4 brought into 4..8, so 0 gives AES-128 under the
// all-zero key and sizes above 32 give AES-256 under the first 32 bytes.
// Reads at most min(keySize, 240) bytes of `key`.
void rdl_init(const void* key, std::int32_t keySize, TRDLContext& context, TDirection direction);

// Encrypts or decrypts the block in place, in the direction the context was keyed for.
void rdl_crypt_block(const TRDLContext& context, TRDLBlock& block);

}  // namespace sealwick
