// The bitsliced DES computation, written once over a vector type and
// included by one file per instruction set (each built with its own flags).
// Everything is in an unnamed namespace so no inline code built for one
// instruction set is shared with another file.
//
// An Ops type supplies: V (a vector of kLanes 64-bit lanes), load, store,
// xor_, xor3, set64 (a 64-bit value in every lane), lut3<imm>(a, b, c): bit
// (a << 2 | b << 1 | c) of imm, bitwise, and exchange<j>(a, b, m): in every
// 64-bit lane, the bits of a outside m and the bits of b in m change places
// (the bits of a move down j places, those of b up; m is a mask of j-bit
// groups every 2j bits, the low group set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ciphers/fast/DesSlice.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {
namespace des_slice {

// The S-boxes of FIPS 46-3: row from the first and last input bits, column
// from the middle four.
constexpr std::uint8_t kSBox[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}},
};

// Initial permutation (bit i of the permuted block is input bit kIP[i]) and
// the permutation P of the round function, 1-based as printed in FIPS 46-3.
// clang-format off
constexpr int kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                         62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                         57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                         61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr int kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                        2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
// clang-format on

// Output bit `bit` (0 = most significant) of S-box `box` for the 6-bit input v.
constexpr int sbox_bit_of(int box, int bit, int v)
{
    const int row = ((v >> 4) & 2) | (v & 1);
    const int column = (v >> 1) & 15;
    return (kSBox[box][row][column] >> (3 - bit)) & 1;
}

// Where the f-function's output bit i (0-based) comes from: the S-box output
// bit s = kP[i]; this is the inverse, S-box output bit (0-based) to f bit.
constexpr int p_target(int s)
{
    for (int i = 0; i < 32; ++i)
        if (kP[i] == s + 1)
            return i;
    return -1;
}

// The plane that holds DES bit n (1-based, bit 1 the top bit of byte 0)
// after the transposition of little-endian 64-bit words.
constexpr int plane_of(int n)
{
    return 8 * ((n - 1) / 8) + 7 - (n - 1) % 8;
}

#include "ciphers/fast/DesSliceBoxes.inc"

// The circuits evaluated on truth tables: lane bit v is the value for the
// 6-bit input v, so one run covers all 64 inputs of a box.
struct TruthOps {
    using V = std::uint64_t;
    static constexpr V xor_(V a, V b) { return a ^ b; }
    static constexpr V xor3(V a, V b, V c) { return a ^ b ^ c; }
    template <int Table>
    static constexpr V lut3(V a, V b, V c)
    {
        V r = 0;
        for (int k = 0; k < 8; ++k)
            if ((Table >> k) & 1)
                r |= ((k & 4) ? a : ~a) & ((k & 2) ? b : ~b) & ((k & 1) ? c : ~c);
        return r;
    }
};

template <int Box>
constexpr bool circuit_matches_sbox()
{
    std::uint64_t x[6] = {};
    for (int v = 0; v < 64; ++v)
        for (int bit = 0; bit < 6; ++bit)
            x[bit] |= std::uint64_t((v >> (5 - bit)) & 1) << v;
    std::uint64_t t[4] = {};
    sbox_circuit<TruthOps>(std::integral_constant<int, Box>{}, x, t[0], t[1], t[2], t[3], 0, 0, 0, 0);
    for (int bit = 0; bit < 4; ++bit)
        for (int v = 0; v < 64; ++v)
            if (int((t[bit] >> v) & 1) != sbox_bit_of(Box, bit, v))
                return false;
    return true;
}

static_assert(circuit_matches_sbox<0>() && circuit_matches_sbox<1>() && circuit_matches_sbox<2>() &&
                  circuit_matches_sbox<3>() && circuit_matches_sbox<4>() && circuit_matches_sbox<5>() &&
                  circuit_matches_sbox<6>() && circuit_matches_sbox<7>(),
              "an S-box circuit differs from its table");

// The slot of plane c in the permuted block: the i with plane_of(kIP[i]) == c.
struct PlaneSlots {
    int Slot[64];
    constexpr PlaneSlots() : Slot()
    {
        for (int i = 0; i < 64; ++i)
            Slot[plane_of(kIP[i])] = i;
    }
    constexpr int operator[](int c) const { return Slot[c]; }
};
constexpr PlaneSlots kSlot;

template <class Ops>
struct Slice {
    using V = typename Ops::V;
    static constexpr std::size_t kBlocks = 64 * Ops::kLanes;

    // target ^= the contribution of S-box Box to f(source, round key). The
    // source already carries the subkey bits of the box's middle inputs.
    template <int Box>
    static void sbox(V* target, const V* source, const std::uint64_t* outer, const std::uint64_t* update)
    {
        const V x[6] = {Ops::xor_(source[des_e_source(Box, 0)], Ops::set64(outer[2 * Box])),
                        source[des_e_source(Box, 1)],
                        source[des_e_source(Box, 2)],
                        source[des_e_source(Box, 3)],
                        source[des_e_source(Box, 4)],
                        Ops::xor_(source[des_e_source(Box, 5)], Ops::set64(outer[2 * Box + 1]))};
        constexpr int p0 = p_target(4 * Box), p1 = p_target(4 * Box + 1), p2 = p_target(4 * Box + 2),
                      p3 = p_target(4 * Box + 3);
        sbox_circuit<Ops>(std::integral_constant<int, Box>{}, x, target[p0], target[p1], target[p2], target[p3],
                          Ops::set64(update[p0]), Ops::set64(update[p1]), Ops::set64(update[p2]),
                          Ops::set64(update[p3]));
    }

    static void feistel(V* target, const V* source, const std::uint64_t* outer, const std::uint64_t* update)
    {
        sbox<0>(target, source, outer, update);
        sbox<1>(target, source, outer, update);
        sbox<2>(target, source, outer, update);
        sbox<3>(target, source, outer, update);
        sbox<4>(target, source, outer, update);
        sbox<5>(target, source, outer, update);
        sbox<6>(target, source, outer, update);
        sbox<7>(target, source, outer, update);
    }

    static void offset(V* half, const std::uint64_t* mask)
    {
        for (int i = 0; i < 32; ++i)
            half[i] = Ops::xor_(half[i], Ops::set64(mask[i]));
    }

    // Sixteen rounds without swapping the halves: afterwards `a` holds L16
    // and `b` R16, so the next pass (or the output) takes b as its left half.
    static void pass(V* a, V* b, const TDESSliceKeys& keys, int p)
    {
        offset(b, keys.Entry[p]);
        for (int round = 0; round < 16; round += 2) {
            feistel(a, b, keys.Outer[p][round], keys.Update[p][round]);
            feistel(b, a, keys.Outer[p][round + 1], keys.Update[p][round + 1]);
        }
        offset(a, keys.Exit[p]);
    }

    // Stage J of the transposition on eight rows of the matrix, held in r so
    // that rows J apart in the matrix are Step apart in r: row index bit
    // log2 J and column index bit log2 J change places.
    template <int J, int Step>
    static void transpose_stage(V* r, std::uint64_t m)
    {
        const V mask = Ops::set64(m);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            if (!(i & Step))
                Ops::template exchange<J>(r[i], r[i + Step], mask);
    }

    // Bit c of row r and bit r of row c change places (rows are 64-bit
    // lanes, each lane its own 64 x 64 matrix), from in(r) to out(r, row).
    // The six stages swap different bits of the indices, so they commute:
    // the three coarse ones run on rows 8 apart and the three fine ones on
    // neighbours, eight rows at a time that stay in registers, with `rows`
    // between the two.
    template <class In, class Out>
    static void transpose(V* rows, In in, Out out)
    {
        V r[8];
        for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                r[i] = in(g + 8 * i);
            transpose_stage<32, 4>(r, 0x00000000FFFFFFFFull);
            transpose_stage<16, 2>(r, 0x0000FFFF0000FFFFull);
            transpose_stage<8, 1>(r, 0x00FF00FF00FF00FFull);
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                rows[g + 8 * i] = r[i];
        }
        for (int g = 0; g < 8; ++g) {
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                r[i] = rows[8 * g + i];
            transpose_stage<4, 4>(r, 0x0F0F0F0F0F0F0F0Full);
            transpose_stage<2, 2>(r, 0x3333333333333333ull);
            transpose_stage<1, 1>(r, 0x5555555555555555ull);
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                out(8 * g + i, r[i]);
        }
    }

    // One batch of kBlocks blocks in place. Row r holds blocks
    // kLanes r .. kLanes r + kLanes - 1; after the transposition, row c holds
    // little-endian bit c of every block, which the initial permutation
    // puts in halves[kSlot[c]]: L0 in halves[0 .. 31], R0 in the rest.
    static void batch(const TDESSliceKeys& keys, std::uint8_t* data)
    {
        V rows[64], halves[64];
        transpose(
            rows, [&](int r) { return Ops::load(data + 8 * Ops::kLanes * r); },
            [&](int r, V v) { halves[kSlot[r]] = v; });
        // Each pass leaves its output's left half in its second argument.
        V* a = halves;
        V* b = halves + 32;
        for (int p = 0; p < keys.Passes; ++p) {
            pass(a, b, keys, p);
            V* t = a;
            a = b;
            b = t;
        }
        // The final permutation puts (R16, L16) = (a, b) back through the
        // inverse of IP; an odd number of passes leaves a in the upper half.
        const int swapped = a == halves ? 0 : 32;
        transpose(
            rows, [&](int r) { return halves[kSlot[r] ^ swapped]; },
            [&](int r, V v) { Ops::store(data + 8 * Ops::kLanes * r, v); });
    }

    static void blocks(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t count)
    {
        for (; count >= kBlocks; count -= kBlocks, data += 8 * kBlocks)
            batch(keys, data);
        if (count == 0)
            return;
        // A short tail runs through a whole batch in scratch memory.
        alignas(64) std::uint8_t scratch[8 * kBlocks] = {};
        std::memcpy(scratch, data, 8 * count);
        batch(keys, scratch);
        std::memcpy(data, scratch, 8 * count);
        secure_wipe(scratch, sizeof scratch);
    }
};

}  // namespace des_slice
}  // namespace

}  // namespace sealwick
