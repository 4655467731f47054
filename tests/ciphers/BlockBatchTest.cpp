// The batch routines give exactly the block routine's bytes, block by block.
#include <gtest/gtest.h>

#include <vector>

#include "ciphers/BlockBatch.h"
#include "tests/support/Hex.h"

using namespace sealwick;

namespace {

// 37 blocks of varied bytes, so every position of every block differs.
template <std::size_t BlockSize>
std::vector<std::uint8_t> sample_blocks()
{
    // 37 is no multiple of 4, 8, 16 or 32, so a routine that works in groups of such a size also
    // has to deal with blocks left over at the end.
    std::vector<std::uint8_t> data(37 * BlockSize);
    // The multiplier 131 is odd, so the bytes take all 256 values before they repeat: 7, 138, 13
    // (269 less 256), 144 and so on.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i * 131 + 7);
    return data;
}

// The reference result. `data` comes by value, so the caller's blocks stay as they were. Its size
// must be a multiple of sizeof(Block), or the last copy would read past the end.
template <class Block, class BlockRoutine>
std::vector<std::uint8_t> one_by_one(std::vector<std::uint8_t> data, BlockRoutine routine)
{
    for (std::size_t at = 0; at < data.size(); at += sizeof(Block)) {
        Block block;
        std::copy_n(data.begin() + at, block.size(), block.begin());
        routine(block);
        std::copy(block.begin(), block.end(), data.begin() + at);
    }
    return data;
}

const TKey128 kKey = array_from_hex<TKey128>("0123456789abcdef23456789abcdef01");

}  // namespace

// The Blowfish context carries no direction, so one keying serves both passes and the direction
// goes with each call.
TEST(BlockBatch, BlowfishEqualsTheBlockRoutine)
{
    TBFContext context;
    bf_init(kKey, context);
    for (bool encrypt : {true, false}) {
        auto batch = sample_blocks<8>();
        // Worked out before the batch call, which overwrites `batch` in place.
        const auto expected =
            one_by_one<TBFBlock>(batch, [&](TBFBlock& b) { bf_crypt_block(context, b, direction_of(encrypt)); });
        bf_crypt_blocks(context, batch.data(), batch.size() / 8, direction_of(encrypt));
        EXPECT_EQ(batch, expected) << "encrypt " << encrypt;
    }
}

TEST(BlockBatch, DesAndTripleDesEqualTheBlockRoutine)
{
    // For DES the direction is settled when the key is set up, so both contexts are built anew on
    // each pass.
    for (bool encrypt : {true, false}) {
        TDESContext single;
        TKey64 k1;
        // Single DES takes the first 8 of the 16 key bytes.
        std::copy_n(kKey.begin(), 8, k1.begin());
        des_init(k1, single, direction_of(encrypt));
        auto batch = sample_blocks<8>();
        auto expected = one_by_one<TDESBlock>(batch, [&](TDESBlock& b) { des_crypt_block(single, b); });
        des_crypt_blocks(single, batch.data(), batch.size() / 8);
        EXPECT_EQ(batch, expected) << "encrypt " << encrypt;

        TTripleDESContext triple;
        triple_des_init(kKey, triple, direction_of(encrypt));
        // Filled afresh, since `batch` now holds the output of single DES.
        batch = sample_blocks<8>();
        expected = one_by_one<TDESBlock>(batch, [&](TDESBlock& b) { triple_des_crypt_block(triple, b); });
        triple_des_crypt_blocks(triple, batch.data(), batch.size() / 8);
        EXPECT_EQ(batch, expected) << "encrypt " << encrypt;
    }
}

TEST(BlockBatch, RijndaelEqualsTheBlockRoutine)
{
    // 32 bytes, enough for the largest key size tried below.
    const auto key = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // 20 and 28 are Rijndael key sizes that AES leaves out; 0 checks a size below the smallest.
    for (std::int32_t keySize : {0, 16, 20, 24, 28, 32}) {
        for (bool encrypt : {true, false}) {
            TRDLContext context;
            rdl_init(key.data(), keySize, context, direction_of(encrypt));
            auto batch = sample_blocks<16>();
            const auto expected = one_by_one<TRDLBlock>(batch, [&](TRDLBlock& b) { rdl_crypt_block(context, b); });
            rdl_crypt_blocks(context, batch.data(), batch.size() / 16);
            EXPECT_EQ(batch, expected) << "key size " << keySize << " encrypt " << encrypt;
        }
    }
}
