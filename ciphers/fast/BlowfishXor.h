// The Blowfish-shaped method at memory speed. Once keyed, its block routine
// XORs word 0 of every block with P0 ^ P2 ^ ... ^ P16 and word 1 with
// P1 ^ P3 ^ ... ^ P17 (little-endian words), in either direction, so a run
// of blocks is one XOR with a repeating 8-byte pattern.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Blowfish.h"

namespace sealwick {

// The same result as bf_crypt_block on each of `blocks` consecutive 8-byte blocks
// in place, in either direction.
void bf_xor_blocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
