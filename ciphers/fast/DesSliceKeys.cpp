#include "ciphers/fast/DesSlice.h"

namespace {

// Subkey pair j holds groups 1, 3, 5, 7 in its first word and 2, 4, 6, 8 in
// its second, from the top byte down, six bits in the low end of each byte.
void add_pass(const TDESContext& context, TDESSliceKeys& keys, int pass)
{
    for (int round = 0; round < 16; ++round)
        for (int box = 0; box < 8; ++box) {
            const std::uint32_t word = context.SubKeys[2 * round + (box & 1)];
            const std::uint32_t group = (word >> (24 - 8 * (box / 2))) & 63;
            for (int bit = 0; bit < 6; ++bit)
                keys.Mask[pass][round][6 * box + bit] = ((group >> (5 - bit)) & 1) ? 0xFFFFFFFFu : 0u;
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
