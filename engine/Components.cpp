/*
 * Copies Rijndael keys in and out by the current key length, so SetKeySize must come before
 * SetKey.
 */
#include "engine/Components.h"

#include <algorithm>

namespace sealwick {

// ---- TSwRijndael ------------------------------------------------------------

void TSwRijndael::SetKey(const TKey256& key)
{
    std::copy_n(key.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key_.begin());
}

void TSwRijndael::GetKey(TKey256& key) const
{
    // Bytes past the length read as zero: 16..31 with ks128.
    key.fill(0);
    std::copy_n(key_.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key.begin());
}

void TSwRijndael::SetKeySize(TSwKeySizeRDL size)
{
    keySize_ = size;
    keyLength_ = size == ks256 ? 32 : size == ks192 ? 24 : 16;
}

}  // namespace sealwick
