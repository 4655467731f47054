// The block cipher of method 0: Blowfish's key schedule over the initial
// tables of pi, and a block routine that feeds every round the F-function of
// the halves as they were on entry. The S-box look-ups index by block data,
// so the routine is not constant-time; its output does not depend on them.
#include "ciphers/Blowfish.h"

#include <cstring>

#include "ciphers/BlowfishTables.h"
#include "ciphers/Bytes.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

std::uint32_t F(const TBFContext& context, std::uint32_t x)
{
    const auto& S = context.SBox;
    return ((S[0][x >> 24] + S[1][(x >> 16) & 0xFF]) ^ S[2][(x >> 8) & 0xFF]) + S[3][x & 0xFF];
}

}  // namespace

void bf_crypt_block(const TBFContext& context, TBFBlock& block, TDirection direction)
{
    const std::uint32_t* P = context.PBox;
    std::uint32_t L = load32_le(&block[0]);
    std::uint32_t R = load32_le(&block[4]);
    const std::uint32_t FL = F(context, L);
    const std::uint32_t FR = F(context, R);

    if (direction == TDirection::Encrypt) {
        L ^= P[0];
        for (int k = 1; k <= 15; k += 2) {
            R ^= P[k] ^ FL;
            L ^= P[k + 1] ^ FR;
        }
        R ^= P[17];
    } else {
        R ^= P[17];
        for (int k = 16; k >= 2; k -= 2) {
            L ^= P[k] ^ FR;
            R ^= P[k - 1] ^ FL;
        }
        L ^= P[0];
    }

    store32_le(&block[0], L);
    store32_le(&block[4], R);
}

void bf_init(const TKey128& key, TBFContext& context)
{
    std::memcpy(context.PBox, BFInitialPBox, sizeof context.PBox);
    std::memcpy(context.SBox, BFInitialSBox, sizeof context.SBox);

    // 72 key bytes, the 16 repeated, first byte most significant in each word.
    std::size_t position = 0;
    for (std::uint32_t& p : context.PBox) {
        std::uint32_t word = 0;
        for (int b = 0; b < 4; ++b) {
            word = word << 8 | key[position];
            position = (position + 1) % key.size();
        }
        p ^= word;
    }

    // One chain block runs through the P-array and then all four S-boxes,
    // each encryption seeing the entries already replaced.
    TBFBlock chain{};
    WipeOnExit wipeChain(chain);
    auto next = [&](std::uint32_t& even, std::uint32_t& odd) {
        bf_crypt_block(context, chain, TDirection::Encrypt);
        even = load32_le(&chain[0]);
        odd = load32_le(&chain[4]);
    };
    for (int i = 0; i < 18; i += 2)
        next(context.PBox[i], context.PBox[i + 1]);
    for (auto& box : context.SBox)
        for (int i = 0; i < 256; i += 2)
            next(box[i], box[i + 1]);
}

}  // namespace sealwick
