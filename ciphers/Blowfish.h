// The Blowfish-shaped block cipher of method 0.
//
// The key schedule is Blowfish's over the published initial tables, but the
// block routine applies the F-function to the halves as they were on entry,
// so it is not the published Blowfish: both directions give the same result,
// and once keyed it is a fixed XOR of each half, one that depends on key
// bytes 0..7 only. Files written with method 0 can be read only through
// exactly this transformation. The F-function's S-box look-ups are indexed by
// block data: not constant-time.
#pragma once

#include "ciphers/CipherTypes.h"

namespace sealwick {

struct TBFContext {
    std::uint32_t PBox[18];
    std::uint32_t SBox[4][256];
};

// Fills the whole context from the initial tables and all 16 key bytes.
void bf_init(const TKey128& key, TBFContext& context);

// Transforms the block in place in either direction (both give the same
// result).
void bf_crypt_block(const TBFContext& context, TBFBlock& block, TDirection direction);

}  // namespace sealwick
