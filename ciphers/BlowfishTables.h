// Blowfish's initial P-array and S-boxes: the hexadecimal digits of the
// fractional part of pi as 32-bit words (P[0] = 0x243F6A88). Constant data,
// generated once by scripts/gen_blowfish_tables.py.
#pragma once

#include <cstdint>

namespace sealwick {

extern const std::uint32_t BFInitialPBox[18];
extern const std::uint32_t BFInitialSBox[4][256];

}  // namespace sealwick
