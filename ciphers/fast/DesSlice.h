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

// The subkeys of one to three DES passes, one all-ones or all-zero mask per
// subkey bit: Mask[pass][round][6 * box + bit], bit 0 being the first bit of
// the box's 6-bit group.
struct TDESSliceKeys {
    std::uint32_t Mask[3][16][48];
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
void DESSliceBlocksAvx512(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks);
void DESSliceBlocksAvx2(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks);
