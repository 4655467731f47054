// Method 0's Blowfish-shaped cipher: the initial tables of pi, and the
// properties that set its block routine apart from published Blowfish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ciphers/BlowfishTables.h"
#include "ciphers/Ciphers.h"
#include "tests/support/Hex.h"
#include "tests/support/Sha256.h"

using namespace sealwick;

namespace {

// Two tests take kKeys[2] by its index, so the order matters. The 16 bytes of that key all differ.
const char* const kKeys[] = {
    "00000000000000000000000000000000",
    "73656372657400000000000000000000",  // "secret" as a password key: text, its zero, zero fill
    "000102030405060708090a0b0c0d0e0f",
    "ffffffffffffffffffffffffffffffff",
};

// The all-zero block brings out the keyed XOR words themselves; the last entry sets only the first
// and the last bit.
const char* const kBlocks[] = {
    "0000000000000000",
    "0123456789abcdef",
    "ffffffffffffffff",
    "8000000000000001",
};

// Works on a copy, so a caller can still compare the result with the block it passed in.
TBFBlock encrypted(const TBFContext& context, TBFBlock block, bool encrypt)
{
    bf_crypt_block(context, block, direction_of(encrypt));
    return block;
}

// Reverses the bytes within each 4-byte half and leaves the halves in place: 0123456789abcdef
// becomes 67452301efcdab89.
TBFBlock swap_words(TBFBlock b)
{
    return {b[3], b[2], b[1], b[0], b[7], b[6], b[5], b[4]};
}

}  // namespace

// The single entries show at once which box is wrong or out of place; the hash then covers every
// word.
TEST(BlowfishTables, AreTheDigitsOfPi)
{
    EXPECT_EQ(BFInitialPBox[0], 0x243F6A88u);
    EXPECT_EQ(BFInitialPBox[17], 0x8979FB1Bu);
    EXPECT_EQ(BFInitialSBox[0][0], 0xD1310BA6u);
    EXPECT_EQ(BFInitialSBox[1][0], 0x4B7A70E9u);
    EXPECT_EQ(BFInitialSBox[2][0], 0xE93D5A68u);
    EXPECT_EQ(BFInitialSBox[3][0], 0x3A39CE37u);
    EXPECT_EQ(BFInitialSBox[3][255], 0x3AC372E6u);

    std::vector<std::uint8_t> bytes;
    // Writes a word with its highest byte first, so the hash does not depend on the byte order of
    // the machine: 0x243F6A88 gives 24 3F 6A 88.
    auto put = [&](std::uint32_t w) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(std::uint8_t(w >> shift));
    };
    for (std::uint32_t w : BFInitialPBox)
        put(w);
    for (const auto& box : BFInitialSBox)
        for (std::uint32_t w : box)
            put(w);
    // 18 words of the P-box and 4 times 256 of the S-boxes are 1042 words, or 4168 bytes. A wrong
    // count stops the test before the hash is compared.
    ASSERT_EQ(bytes.size(), 4168u);
    EXPECT_EQ(to_hex(sha256(bytes)), "b5643208907b11b20e499a42187dc921f9579d28dadfccbe69a5ce232a55952f");
}

// The block routine is its own inverse and gives the same bytes for either direction, so all four
// pairings of first and second pass are tried.
TEST(Blowfish, BothDirectionsAgreeAndTwiceRestoresTheBlock)
{
    for (const char* keyHex : kKeys) {
        TBFContext context;
        bf_init(array_from_hex<TKey128>(keyHex), context);
        for (const char* blockHex : kBlocks) {
            const auto block = array_from_hex<TBFBlock>(blockHex);
            const auto once = encrypted(context, block, true);
            // Without this a routine that leaves the block alone would pass, since it meets the
            // other three checks as well.
            EXPECT_NE(once, block) << keyHex << " " << blockHex;
            EXPECT_EQ(encrypted(context, block, false), once) << keyHex << " " << blockHex;
            EXPECT_EQ(encrypted(context, once, true), block) << keyHex << " " << blockHex;
            EXPECT_EQ(encrypted(context, once, false), block) << keyHex << " " << blockHex;
        }
    }
}

// Holds because the keyed routine only XORs the block with fixed words. In a cipher that mixes its
// input, one flipped bit would change many output bits.
TEST(Blowfish, FlippedInputBitFlipsTheSameOutputBit)
{
    TBFContext context;
    bf_init(array_from_hex<TKey128>(kKeys[2]), context);
    const auto block = array_from_hex<TBFBlock>("0123456789abcdef");
    const auto base = encrypted(context, block, true);
    for (int bit = 0; bit < 64; ++bit) {
        auto flipped = block;
        // Bits count from the lowest of byte 0: bit 10 is byte 1, mask 0x04.
        flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        auto expected = base;
        expected[bit / 8] ^= std::uint8_t(1u << (bit % 8));
        EXPECT_EQ(encrypted(context, flipped, true), expected) << "bit " << bit;
    }
}

TEST(Blowfish, OnlyTheFirstEightKeyBytesTakePart)
{
    // Once keyed, each half is XORed with a fixed word; along the chain of
    // the key schedule, key words 2 and 3 cancel out of those two words, so
    // they depend on key bytes 0..7 alone, though all 16 bytes are read.
    const auto key = array_from_hex<TKey128>(kKeys[2]);
    const auto block = array_from_hex<TBFBlock>("0123456789abcdef");
    TBFContext context;
    bf_init(key, context);
    const auto base = encrypted(context, block, true);
    for (std::size_t i = 0; i < key.size(); ++i) {
        auto changed = key;
        changed[i] ^= 0x01;
        // The same context is keyed again each time. For bytes 8 to 15 to give `base` again,
        // bf_init must replace all that the previous key left behind and that the output depends
        // on.
        bf_init(changed, context);
        if (i < 8)
            EXPECT_NE(encrypted(context, block, true), base) << "key byte " << i;
        else
            EXPECT_EQ(encrypted(context, block, true), base) << "key byte " << i;
    }
}

TEST(Blowfish, DoesNotReproducePublishedBlowfish)
{
    // Published Blowfish vectors for 8-byte keys; the 8 bytes repeated make
    // the same key schedule as a 16-byte key.
    const struct {
        const char *key, *plain, *cipher;
    } published[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    };
    // Each vector is tried in both byte orders, on the way in and on the way out, so that a match
    // hidden by word order alone would still be found. Only the third plaintext changes when
    // swapped: 1000000000000001 becomes 0000001001000000.
    for (const auto& v : published) {
        TBFContext context;
        bf_init(array_from_hex<TKey128>(std::string(v.key) + v.key), context);
        const auto plain = array_from_hex<TBFBlock>(v.plain);
        const auto cipher = array_from_hex<TBFBlock>(v.cipher);
        for (const auto& input : {plain, swap_words(plain)}) {
            const auto out = encrypted(context, input, true);
            EXPECT_NE(out, cipher) << v.key;
            EXPECT_NE(out, swap_words(cipher)) << v.key;
        }
    }
}
