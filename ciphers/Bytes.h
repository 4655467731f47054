// Explicit byte-order loads and stores for the block routines. They copy
// through memcpy, so they never depend on alignment or aliasing, and
// compilers turn each into one load or store (and a byte swap where needed).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace sealwick {

inline std::uint32_t byte_swap32(std::uint32_t v)
{
    return v >> 24 | (v >> 8 & 0x0000FF00) | (v << 8 & 0x00FF0000) | v << 24;
}

inline std::uint32_t load32_le(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::little ? v : byte_swap32(v);
}

inline std::uint32_t load32_be(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return std::endian::native == std::endian::big ? v : byte_swap32(v);
}

inline void store32_le(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native != std::endian::little)
        v = byte_swap32(v);
    std::memcpy(p, &v, 4);
}

inline void store32_be(std::uint8_t* p, std::uint32_t v)
{
    if constexpr (std::endian::native != std::endian::big)
        v = byte_swap32(v);
    std::memcpy(p, &v, 4);
}

}  // namespace sealwick
