// Rijndael: FIPS-197 known answers and the clamping of key sizes.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ciphers/Ciphers.h"
#include "tests/support/Hex.h"

using namespace sealwick;

namespace {

const std::vector<std::uint8_t> kKey = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const TRDLBlock kPlain = array_from_hex<TRDLBlock>("00112233445566778899aabbccddeeff");

TRDLBlock rdl(const std::uint8_t* key, std::int32_t keySize, bool encrypt, TRDLBlock block)
{
    TRDLContext context;
    rdl_init(key, keySize, context, direction_of(encrypt));
    rdl_crypt_block(context, block);
    return block;
}

std::int32_t rounds_for(const std::uint8_t* key, std::int32_t keySize)
{
    TRDLContext context;
    rdl_init(key, keySize, context, TDirection::Encrypt);
    return context.Rounds;
}

// The key bytes, zero-extended to `size`, as a buffer of exactly that size.
std::vector<std::uint8_t> key_prefix(std::size_t length, std::size_t size)
{
    std::vector<std::uint8_t> key(size, 0);
    std::copy_n(kKey.begin(), std::min(length, kKey.size()), key.begin());
    return key;
}

}  // namespace

TEST(Rijndael, ReproducesFips197AppendixCInBothDirections)
{
    const struct {
        std::int32_t keySize;
        const char* cipher;
    } cases[] = {
        {16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {32, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        const auto cipher = array_from_hex<TRDLBlock>(c.cipher);
        EXPECT_EQ(rdl(kKey.data(), c.keySize, true, kPlain), cipher) << c.keySize;
        EXPECT_EQ(rdl(kKey.data(), c.keySize, false, cipher), kPlain) << c.keySize;
    }
}

TEST(Rijndael, KeySizeZeroOrBelowIsAes128UnderTheZeroKey)
{
    const auto zeroCipher = array_from_hex<TRDLBlock>("66e94bd4ef8a2c3b884cfa59ca342b2e");
    for (std::int32_t keySize : {0, -1, INT_MIN}) {
        // The buffer's bytes play no part.
        EXPECT_EQ(rdl(kKey.data(), keySize, true, TRDLBlock{}), zeroCipher) << keySize;
        EXPECT_EQ(rdl(kKey.data(), keySize, false, zeroCipher), TRDLBlock{}) << keySize;
        EXPECT_EQ(rdl(nullptr, keySize, true, TRDLBlock{}), zeroCipher) << keySize;
    }
}

TEST(Rijndael, ClampsKeySizes)
{
    // A size that is not a whole standard key acts as the standard key it is
    // brought to: the given bytes, zero-extended or cut to `asSize`.
    const struct {
        std::int32_t keySize, asSize, rounds;
    } cases[] = {
        {1, 16, 10},  {7, 16, 10},   {15, 16, 10},  {17, 16, 10},   {19, 16, 10},
        {21, 20, 11}, {23, 20, 11},  {25, 24, 12},  {29, 28, 13},   {31, 28, 13},
        {33, 32, 14}, {100, 32, 14}, {240, 32, 14}, {1000, 32, 14}, {INT_MAX, 32, 14},
    };
    for (const auto& c : cases) {
        // Sizes above 240 read exactly 240 bytes, so the buffer ends there.
        const auto longKey = key_prefix(std::size_t(std::min(c.keySize, 240)), std::size_t(std::min(c.keySize, 240)));
        const auto standardKey = key_prefix(std::size_t(std::min(c.keySize, c.asSize)), std::size_t(c.asSize));
        EXPECT_EQ(rounds_for(longKey.data(), c.keySize), c.rounds) << c.keySize;
        const auto expected = rdl(standardKey.data(), c.asSize, true, kPlain);
        EXPECT_EQ(rdl(longKey.data(), c.keySize, true, kPlain), expected) << c.keySize;
        EXPECT_EQ(rdl(longKey.data(), c.keySize, false, expected), kPlain) << c.keySize;
    }
}

TEST(Rijndael, FiveAndSevenWordKeysTakeTheExtraSubWord)
{
    // Rijndael's published value for a 224-bit key (key 2b7e1516..., block
    // 3243f6a8...). Five-word keys take the same extra SubWord at i mod Nk = 4,
    // which the published 160-bit schedule omits, so that value
    // (231d844639b31b412211cfe93712b880) must not come out.
    const auto key = from_hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d90");
    const auto plain = array_from_hex<TRDLBlock>("3243f6a8885a308d313198a2e0370734");
    const auto cipher224 = array_from_hex<TRDLBlock>("8faa8fe4dee9eb17caa4797502fc9d3f");
    EXPECT_EQ(rdl(key.data(), 28, true, plain), cipher224);
    EXPECT_EQ(rdl(key.data(), 28, false, cipher224), plain);
    EXPECT_NE(rdl(key.data(), 20, true, plain), array_from_hex<TRDLBlock>("231d844639b31b412211cfe93712b880"));
    EXPECT_EQ(rdl(key.data(), 20, false, rdl(key.data(), 20, true, plain)), plain);
}
