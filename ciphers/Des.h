// DES (FIPS 46-3) and two-key Triple DES (encrypt-decrypt-encrypt, K1 K2 K1).
// Table-driven: not constant-time.
#pragma once

#include "ciphers/CipherTypes.h"

namespace sealwick {

// Sixteen subkey pairs, each 48-bit subkey cut into eight 6-bit groups: the
// first word holds groups 1, 3, 5, 7 from its top byte down, the second
// groups 2, 4, 6, 8. Pair j is the subkey of the (j+1)-th round of this
// context, so a decryption context holds them in reverse order.
struct TDESContext {
    std::uint32_t SubKeys[32];
    bool Encrypt;
};

// Element 0 is keyed with K1, element 1 with K2, in opposite directions.
using TTripleDESContext = std::array<TDESContext, 2>;

// Keys the context for the direction. The parity
// bits (the lowest bit of each key byte) are ignored.
void des_init(const TKey64& key, TDESContext& context, TDirection direction);

// Encrypts or decrypts the block in place, in the direction the context was keyed for.
void des_crypt_block(const TDESContext& context, TDESBlock& block);

// Keys both contexts: bytes 0..7 of the key are K1, bytes 8..15 are K2.
void triple_des_init(const TKey128& key, TTripleDESContext& context, TDirection direction);

// Runs the three DES passes (element 0, 1, 0) on the block in place.
void triple_des_crypt_block(const TTripleDESContext& context, TDESBlock& block);

}  // namespace sealwick
