// DES and two-key Triple DES against FIPS 46-3 and SP 800-67 known answers.
#include <gtest/gtest.h>

#include "ciphers/Ciphers.h"
#include "tests/support/Hex.h"

using namespace sealwick;

namespace {

// Hex digits, 16 to a field, for 8 bytes each.
struct Vector {
    const char *key, *plain, *cipher;
};

// FIPS 46-3 worked examples (key, plaintext, ciphertext).
const Vector kDesVectors[] = {
    {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
};

// Keys a fresh context on each call. The direction goes to des_init alone; des_crypt_block is
// given only the context and the block.
TDESBlock des(const TKey64& key, bool encrypt, TDESBlock block)
{
    TDESContext context;
    des_init(key, context, direction_of(encrypt));
    des_crypt_block(context, block);
    return block;
}

TDESBlock triple_des(const TKey128& key, bool encrypt, TDESBlock block)
{
    TTripleDESContext context;
    triple_des_init(key, context, direction_of(encrypt));
    triple_des_crypt_block(context, block);
    return block;
}

// `which` must be 0 (bytes 0 to 7) or 1 (bytes 8 to 15); a larger one would read past the key.
TKey64 half(const TKey128& key, int which)
{
    TKey64 k;
    std::copy_n(key.begin() + 8 * which, 8, k.begin());
    return k;
}

}  // namespace

// Decryption starts from the published ciphertext and not from the output of the encryption, so
// two errors that undo each other cannot pass.
TEST(Des, ReproducesTheFipsExamplesInBothDirections)
{
    for (const auto& v : kDesVectors) {
        const auto key = array_from_hex<TKey64>(v.key);
        const auto plain = array_from_hex<TDESBlock>(v.plain);
        const auto cipher = array_from_hex<TDESBlock>(v.cipher);
        EXPECT_EQ(des(key, true, plain), cipher) << v.key;
        EXPECT_EQ(des(key, false, cipher), plain) << v.key;
    }
}

TEST(Des, IgnoresParityBitsAndTheDirectionFlag)
{
    for (const auto& v : kDesVectors) {
        auto key = array_from_hex<TKey64>(v.key);
        // Flips the lowest bit of each key byte, 13 to 12 and 57 to 56 for instance. DES drops
        // these eight bits when it picks 56 of the 64, so the known answers must still come out.
        for (auto& b : key)
            b ^= 0x01;
        const auto plain = array_from_hex<TDESBlock>(v.plain);
        const auto cipher = array_from_hex<TDESBlock>(v.cipher);
        EXPECT_EQ(des(key, true, plain), cipher) << v.key;
        EXPECT_EQ(des(key, false, cipher), plain) << v.key;

        // Only the order of the subkeys decides the direction.
        TDESContext context;
        des_init(key, context, TDirection::Encrypt);
        // Set against the subkeys on purpose: a routine that went by the flag would decrypt here
        // and miss `cipher`.
        context.Encrypt = false;
        auto block = plain;
        des_crypt_block(context, block);
        EXPECT_EQ(block, cipher) << v.key;
    }
}

// The halves K1 and K2 differ here, so a mix-up of the two keys shows.
TEST(TripleDes, ReproducesTheTwoKeyExampleInBothDirections)
{
    const auto key = array_from_hex<TKey128>("0123456789abcdef23456789abcdef01");
    const auto plain = array_from_hex<TDESBlock>("5468652071756663");
    const auto cipher = array_from_hex<TDESBlock>("c44862f70cf2fbdc");
    EXPECT_EQ(triple_des(key, true, plain), cipher);
    EXPECT_EQ(triple_des(key, false, cipher), plain);
}

TEST(TripleDes, IsEncryptDecryptEncryptOfSingleDes)
{
    const char* const keys[] = {
        "0123456789abcdef23456789abcdef01",
        "7365637265740000"
        "0000000000000000",  // a password key: K2 all zero
        "133457799bbcdff1"
        "133457799bbcdff1",  // equal halves
    };
    const auto plain = array_from_hex<TDESBlock>("0123456789abcdef");
    for (const char* hex : keys) {
        const auto key = array_from_hex<TKey128>(hex);
        const auto k1 = half(key, 0), k2 = half(key, 1);
        // Reads from the inside out: encrypt with K1, decrypt with K2, encrypt with K1 again.
        const auto expected = des(k1, true, des(k2, false, des(k1, true, plain)));
        EXPECT_EQ(triple_des(key, true, plain), expected) << hex;
        EXPECT_EQ(triple_des(key, false, expected), plain) << hex;
        // With equal halves the middle decryption undoes the first encryption, and one single DES
        // encryption is left.
        if (k1 == k2) {
            EXPECT_EQ(expected, des(k1, true, plain)) << hex;
        }
    }
}
