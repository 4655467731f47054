// Bitsliced DES and Triple DES: many blocks at once, one bit of every block
// per vector lane. The blocks are transposed into 64 bit planes, the sixteen
// rounds run as boolean logic on whole planes (the permutations cost nothing:
// they only rename planes), and the planes are transposed back. No table is
// indexed by data, so unlike the table routines these paths are
// constant-time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Des.h"

namespace sealwick {

// The half-block bit (0-based) feeding input `bit` of S-box `box`: the
// expansion E takes bits 4 box - 1 .. 4 box + 4, wrapping around the half.
constexpr int des_e_source(int box, int bit)
{
    return (4 * box + bit + 31) % 32;
}

// The subkeys of one to three DES passes as all-ones or all-zero masks, one
// per bit. Each half-block bit feeds one S-box input in the middle of its
// box (inputs 1 to 4), and every other bit also an outer input (0 or 5) of a
// neighbour. The routines keep each half XORed with the subkey bits of the
// middle inputs that read it next, so those inputs need no XOR of their own:
// - Entry: the right half's offset before round 0 (round 0's middle bits);
// - Outer[pass][round][2 * box + (input == 5)]: what turns the offset into
//   the subkey bit for that outer input;
// - Update[pass][round][bit]: XORed into target half bit `bit` with the
//   round's output, it swaps the offset of the round before for that of the
//   round after (none after round 15);
// - Exit: the left half's offset after round 15 (round 15's middle bits).
struct TDESSliceKeys {
    std::uint64_t Entry[3][32];
    std::uint64_t Outer[3][16][16];
    std::uint64_t Update[3][16][32];
    std::uint64_t Exit[3][32];
    int Passes;
};

// The masks of one DES context (one pass) or of a Triple DES pair (three
// passes: element 0, 1, 0). The caller wipes them after use.
void des_slice_keys(const TDESContext& context, TDESSliceKeys& keys);
void des_slice_keys(const TTripleDESContext& context, TDESSliceKeys& keys);

// Blocks per bitsliced batch of each path; any count works, but a tail
// shorter than a batch costs a whole batch.
constexpr std::size_t kDESSliceBatchAvx512 = 512;
constexpr std::size_t kDESSliceBatchAvx2 = 256;

// The same result as the block routine of the keyed passes on each of
// `blocks` consecutive 8-byte blocks in place. Call only when
// cpu_features().Avx512 (or .Avx2) is set.
void des_slice_blocks_avx512(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks);
void des_slice_blocks_avx2(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
