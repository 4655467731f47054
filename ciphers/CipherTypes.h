// Key and block types shared by the block ciphers and the engine.
#pragma once

#include <array>
#include <cstdint>

namespace sealwick {

using TKey64 = std::array<std::uint8_t, 8>;
using TKey128 = std::array<std::uint8_t, 16>;
using TKey256 = std::array<std::uint8_t, 32>;

using TBFBlock = std::array<std::uint8_t, 8>;
using TDESBlock = std::array<std::uint8_t, 8>;
using TRDLBlock = std::array<std::uint8_t, 16>;

enum class TDirection { Encrypt, Decrypt };

// The encrypt flag of the earlier program's named routines (true encrypts).
constexpr TDirection direction_of(bool encrypt)
{
    return encrypt ? TDirection::Encrypt : TDirection::Decrypt;
}
constexpr bool encrypting(TDirection direction)
{
    return direction == TDirection::Encrypt;
}

}  // namespace sealwick
