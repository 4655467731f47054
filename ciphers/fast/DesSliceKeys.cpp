#include "ciphers/fast/DesSlice.h"

#include "platform/Wipe.h"

namespace sealwick {

namespace {

// Subkey pair j holds groups 1, 3, 5, 7 in its first word and 2, 4, 6, 8 in
// its second, from the top byte down, six bits in the low end of each byte.
// Bit `bit` (0 first) of box `box`'s group in round `round`, as a mask.
std::uint64_t subkey_mask(const TDESContext& context, int round, int box, int bit)
{
    const std::uint32_t word = context.SubKeys[2 * round + (box & 1)];
    const std::uint32_t group = (word >> (24 - 8 * (box / 2))) & 63;
    return ((group >> (5 - bit)) & 1) ? ~std::uint64_t(0) : 0;
}

// offset[round][b]: the subkey bit of the middle input that half bit b
// feeds in that round; bit 4 box + k is input k + 1 of box `box`.
void middle_offsets(const TDESContext& context, std::uint64_t (&offset)[16][32])
{
    for (int round = 0; round < 16; ++round)
        for (int box = 0; box < 8; ++box)
            for (int bit = 1; bit <= 4; ++bit)
                offset[round][des_e_source(box, bit)] = subkey_mask(context, round, box, bit);
}

void add_pass(const TDESContext& context, TDESSliceKeys& keys, int pass)
{
    std::uint64_t offset[16][32];
    WipeOnExit wipe(offset);
    middle_offsets(context, offset);
    for (int b = 0; b < 32; ++b) {
        keys.Entry[pass][b] = offset[0][b];
        keys.Exit[pass][b] = offset[15][b];
    }
    for (int round = 0; round < 16; ++round) {
        for (int box = 0; box < 8; ++box)
            for (const int bit : {0, 5})
                keys.Outer[pass][round][2 * box + (bit == 5)] =
                    subkey_mask(context, round, box, bit) ^ offset[round][des_e_source(box, bit)];
        // The target was the source of the round before and is that of the
        // round after.
        for (int b = 0; b < 32; ++b)
            keys.Update[pass][round][b] =
                (round > 0 ? offset[round - 1][b] : 0) ^ (round < 15 ? offset[round + 1][b] : 0);
    }
}

}  // namespace

void des_slice_keys(const TDESContext& context, TDESSliceKeys& keys)
{
    add_pass(context, keys, 0);
    keys.Passes = 1;
}

void des_slice_keys(const TTripleDESContext& context, TDESSliceKeys& keys)
{
    add_pass(context[0], keys, 0);
    add_pass(context[1], keys, 1);
    add_pass(context[0], keys, 2);
    keys.Passes = 3;
}

}  // namespace sealwick
