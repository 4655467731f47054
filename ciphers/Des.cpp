// DES (FIPS 46-3) in the SP-table form: the S-boxes and P merged into eight
// tables of 64 words, the initial and final permutations as exchange steps,
// subkeys stored pre-split into 6-bit groups. The table look-ups index by
// key- and data-dependent values, so the routine is not constant-time.
#include "ciphers/Des.h"

#include <algorithm>
#include <array>

#include "ciphers/Bytes.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

// Permuted choices 1 and 2, as zero-based bit numbers (bit 0 = the most
// significant bit of key byte 0).
// clang-format off
constexpr std::uint8_t PC1[56] = {
    56, 48, 40, 32, 24, 16, 8,  0,  57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42,
    34, 26, 18, 10, 2,  59, 51, 43, 35, 62, 54, 46, 38, 30, 22, 14, 6,  61, 53,
    45, 37, 29, 21, 13, 5,  60, 52, 44, 36, 28, 20, 12, 4,  27, 19, 11, 3,
};
// Indexes the 56 rotated C and D bits, not the key itself. The first 24 entries are all below 28
// and draw from C; the other 24 draw from D.
constexpr std::uint8_t PC2[48] = {
    13, 16, 10, 23, 0,  4,  2,  27, 14, 5,  20, 9,  22, 18, 11, 3,
    25, 7,  15, 6,  26, 19, 12, 1,  40, 51, 30, 36, 46, 54, 29, 39,
    50, 44, 32, 47, 43, 48, 38, 55, 33, 52, 45, 41, 49, 35, 28, 31,
};
// clang-format on

// Left rotation of C and D after rounds 1..16, counted from the selected bits.
constexpr std::uint8_t Rotations[16] = {1, 2, 4, 6, 8, 10, 12, 14, 15, 17, 19, 21, 23, 25, 27, 28};

// clang-format off
constexpr std::uint8_t SBoxes[8][64] = {
    {14, 4,  13, 1,  2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0,  7,
     0,  15, 7,  4,  14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3,  8,
     4,  1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5,  0,
     15, 12, 8,  2,  4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7,  2,  13, 12, 0,  5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0,  1,  10, 6,  9,  11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8,  12, 6,  9,  3,  2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6,  3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3,  4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8,  15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6,  9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3,  0,  6,  9,  10, 1,  2,  8,  5,  11, 12, 4,  15,
     13, 8,  11, 5,  6,  15, 0,  3,  4,  7,  2,  12, 1,  10, 14, 9,
     10, 6,  9,  0,  12, 11, 7,  13, 15, 1,  3,  14, 5,  2,  8,  4,
     3,  15, 0,  6,  10, 1,  13, 8,  9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0,  14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9,  8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3,  0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7,  12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2,  8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9,  5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0,  8,  13, 3,  12, 9,  7,  5,  10, 6,  1,
     13, 0,  11, 7,  4,  9,  1,  10, 14, 3,  5,  12, 2,  15, 8,  6,
     1,  4,  11, 13, 12, 3,  7,  14, 10, 15, 6,  8,  0,  5,  9,  2,
     6,  11, 13, 8,  1,  4,  10, 7,  9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2,  8,  4,  6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8,  10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1,  9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7,  4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// The permutation P: output bit i (from the most significant, 1-based) is input bit P[i-1].
constexpr std::uint8_t P[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};
// clang-format on

constexpr std::uint32_t rol(std::uint32_t x, int n)
{
    // n must stay within 1..31: at 0 the other shift would be by 32, which is undefined for a
    // 32-bit word.
    return x << n | x >> (32 - n);
}
constexpr std::uint32_t ror(std::uint32_t x, int n)
{
    return x >> n | x << (32 - n);
}

using SPTables = std::array<std::array<std::uint32_t, 64>, 8>;

// SPk[x]: S-box k's output for x (row from the outer bits, column from the
// middle four) in the k-th nibble, through P, rotated left by one.
constexpr SPTables make_sp_tables()
{
    SPTables sp{};
    for (int k = 0; k < 8; ++k) {
        for (int x = 0; x < 64; ++x) {
            // For x = 35 (binary 100011) the outer bits give row 3 and the middle four give column
            // 1, so S-box 0 yields 12.
            const int row = (x >> 4 & 2) | (x & 1);
            const int column = x >> 1 & 15;
            const std::uint32_t s = std::uint32_t(SBoxes[k][row * 16 + column]) << (28 - 4 * k);
            std::uint32_t permuted = 0;
            // For k = 0 and x = 0 the S-box gives 14, so s is 0xE0000000. P sends its three set
            // bits to 0x00808200, and the rotation below makes that 0x01010400, the value asserted
            // for SP[0][0].
            for (int i = 0; i < 32; ++i)
                if (s >> (32 - P[i]) & 1)
                    permuted |= 1u << (31 - i);
            // des_crypt_block keeps both halves rotated left by one during the rounds, so the
            // tables must carry the same rotation for f's result to be XORed straight in.
            sp[k][x] = rol(permuted, 1);
        }
    }
    return sp;
}

constexpr SPTables SP = make_sp_tables();
static_assert(SP[0][0] == 0x01010400 && SP[0][1] == 0x00000000 && SP[0][2] == 0x00010000 && SP[0][3] == 0x01010404);
static_assert(SP[7][0] == 0x10001040 && SP[7][1] == 0x00001000 && SP[7][2] == 0x00040000 && SP[7][3] == 0x10041040);

// Expects x already rotated left by one. The low six bits of its bytes are then the expanded
// inputs of S-boxes 2, 4, 6 and 8, and turning it right by four lines up those of 1, 3, 5 and 7.
// Neighbouring groups overlap by two bits, which is why the expansion needs no table; the mask 63
// drops the spare bits.
inline std::uint32_t f(std::uint32_t x, const std::uint32_t* pair)
{
    std::uint32_t t = ror(x, 4) ^ pair[0];
    std::uint32_t r = SP[6][t & 63] ^ SP[4][t >> 8 & 63] ^ SP[2][t >> 16 & 63] ^ SP[0][t >> 24 & 63];
    t = x ^ pair[1];
    return r ^ SP[7][t & 63] ^ SP[5][t >> 8 & 63] ^ SP[3][t >> 16 & 63] ^ SP[1][t >> 24 & 63];
}

}  // namespace

void des_init(const TKey64& key, TDESContext& context, TDirection direction)
{
    const bool encrypt = encrypting(direction);
    // One byte per bit, bit by bit: this runs once per stream.
    std::uint8_t selected[56];
    std::uint8_t rotated[56];
    std::uint8_t subkey[48];
    for (int i = 0; i < 56; ++i)
        selected[i] = key[PC1[i] / 8] >> (7 - PC1[i] % 8) & 1;

    // Each round rotates the untouched selection afresh, so Rotations holds running totals rather
    // than per-round steps.
    for (int round = 0; round < 16; ++round) {
        for (int i = 0; i < 28; ++i) {
            // C and D wrap separately, each modulo 28. The last total, 28, brings both back to
            // their unrotated state.
            rotated[i] = selected[(i + Rotations[round]) % 28];
            rotated[28 + i] = selected[28 + (i + Rotations[round]) % 28];
        }
        for (int i = 0; i < 48; ++i)
            subkey[i] = rotated[PC2[i]];

        std::uint32_t words[2] = {0, 0};
        for (int group = 0; group < 8; ++group) {
            std::uint32_t g = 0;
            for (int b = 0; b < 6; ++b)
                g = g << 1 | subkey[6 * group + b];
            // Even groups go to the first word and odd ones to the second, matching the two
            // look-up lines of f. Group 5, for example, lands in words[1] shifted by 8, where f
            // reads SP[5].
            words[group % 2] |= g << (24 - 8 * (group / 2));
        }
        // Decryption is the same network with the subkeys reversed, so round 0 is stored as pair
        // 15 and des_crypt_block needs no test of direction.
        const int pair = encrypt ? round : 15 - round;
        context.SubKeys[2 * pair] = words[0];
        context.SubKeys[2 * pair + 1] = words[1];
        secure_wipe_object(words);
    }
    context.Encrypt = encrypt;

    secure_wipe_object(selected);
    secure_wipe_object(rotated);
    secure_wipe_object(subkey);
}

void des_crypt_block(const TDESContext& context, TDESBlock& block)
{
    std::uint32_t L = load32_be(&block[0]);
    std::uint32_t R = load32_be(&block[4]);
    std::uint32_t t;

    // Exchange step: t marks where the two masked bit groups differ, and XORing it into both swaps
    // them. With L = 0xF0 and R = 0, t is 0x0F, leaving L = 0 and R = 0x0F.
    t = ((L >> 4) ^ R) & 0x0F0F0F0F;
    R ^= t;
    L ^= t << 4;
    t = ((L >> 16) ^ R) & 0x0000FFFF;
    R ^= t;
    L ^= t << 16;
    t = ((R >> 2) ^ L) & 0x33333333;
    L ^= t;
    R ^= t << 2;
    t = ((R >> 8) ^ L) & 0x00FF00FF;
    L ^= t;
    R ^= t << 8;
    // Rotating R before the last exchange and L after it merges that exchange with the one-bit
    // rotation that f and the SP tables rely on.
    R = rol(R, 1);
    t = (L ^ R) & 0xAAAAAAAA;
    L ^= t;
    R ^= t;
    L = rol(L, 1);

    const std::uint32_t* k = context.SubKeys;
    // Two rounds per pass with the halves trading roles, so nothing is swapped; k moves on by two
    // subkey pairs.
    for (int j = 0; j < 16; j += 2, k += 4) {
        L ^= f(R, k);
        R ^= f(L, k + 2);
    }

    // Undoes the initial steps in reverse order, with R in the place L had there, because DES
    // swaps the halves after its last round. Storing R first below belongs to the same swap.
    R = ror(R, 1);
    t = (L ^ R) & 0xAAAAAAAA;
    L ^= t;
    R ^= t;
    L = ror(L, 1);
    t = ((L >> 8) ^ R) & 0x00FF00FF;
    R ^= t;
    L ^= t << 8;
    t = ((L >> 2) ^ R) & 0x33333333;
    R ^= t;
    L ^= t << 2;
    t = ((R >> 16) ^ L) & 0x0000FFFF;
    L ^= t;
    R ^= t << 16;
    t = ((R >> 4) ^ L) & 0x0F0F0F0F;
    L ^= t;
    R ^= t << 4;

    store32_be(&block[0], R);
    store32_be(&block[4], L);
}

// The opposite direction for K2 gives encrypt-decrypt-encrypt, or decrypt-encrypt-decrypt when
// decrypting. If both key halves are equal, the first two passes cancel and single DES remains.
void triple_des_init(const TKey128& key, TTripleDESContext& context, TDirection direction)
{
    TKey64 k1, k2;
    WipeOnExit wipeK1(k1), wipeK2(k2);
    std::copy(key.begin(), key.begin() + 8, k1.begin());
    std::copy(key.begin() + 8, key.end(), k2.begin());
    des_init(k1, context[0], direction);
    des_init(k2, context[1], encrypting(direction) ? TDirection::Decrypt : TDirection::Encrypt);
}

// The key order K1, K2, K1 reads the same backwards, so one sequence serves both directions; only
// the keying of the contexts differs.
void triple_des_crypt_block(const TTripleDESContext& context, TDESBlock& block)
{
    des_crypt_block(context[0], block);
    des_crypt_block(context[1], block);
    des_crypt_block(context[0], block);
}

}  // namespace sealwick
