// The earlier program's names of the block routines: each reaches the live
// routine, and its flag keeps its sense (true encrypts).
#include <gtest/gtest.h>

#include <cstring>

#include "ciphers/Ciphers.h"
#include "tests/support/Hex.h"

using namespace sealwick;

// With known answers the test pins what the flag means. A round trip alone would also pass if true
// and false had changed places.
TEST(EarlierNames, FlagTrueEncryptsAgainstKnownAnswers)
{
    // FIPS 46-3 and FIPS-197 (appendix C.1) known answers.
    const auto desKey = array_from_hex<TKey64>("133457799bbcdff1");
    const auto desPlain = array_from_hex<TDESBlock>("0123456789abcdef");
    const auto desCipher = array_from_hex<TDESBlock>("85e813540f0ab405");
    const auto aesKey = from_hex("009e604a6e419cd6a010ed980eea3d8a");
    const auto aesPlain = array_from_hex<TRDLBlock>("00112233445566778899aabbccddeeff");
    const auto aesCipher = array_from_hex<TRDLBlock>("69c4e0d86a7b0430d8cdb78070b4c55a");

    for (const bool encrypt : {true, false}) {
        TDESContext des;
        InitEncryptDES(desKey, des, encrypt);
        // The flag picks the input here and the expected output below, so the false pass runs the
        // same vector backwards.
        TDESBlock block = encrypt ? desPlain : desCipher;
        EncryptDES(des, block);
        EXPECT_EQ(block, encrypt ? desCipher : desPlain) << "DES, encrypt " << encrypt;

        // K1 = K2 makes two-key Triple DES single DES.
        TKey128 tripleKey;
        std::memcpy(tripleKey.data(), desKey.data(), 8);
        std::memcpy(tripleKey.data() + 8, desKey.data(), 8);
        TTripleDESContext triple;
        InitEncryptTripleDES(tripleKey, triple, encrypt);
        // `block` holds the result of single DES by now and must be loaded again.
        block = encrypt ? desPlain : desCipher;
        EncryptTripleDES(triple, block);
        EXPECT_EQ(block, encrypt ? desCipher : desPlain) << "Triple DES, encrypt " << encrypt;

        TRDLContext rdl;
        // The key length is in bytes: 16 is AES-128.
        InitEncryptRDL(aesKey.data(), 16, rdl, encrypt);
        TRDLBlock wide = encrypt ? aesPlain : aesCipher;
        EncryptRDL(rdl, wide);
        EXPECT_EQ(wide, encrypt ? aesCipher : aesPlain) << "Rijndael, encrypt " << encrypt;
    }
}

// This cipher has no published vectors to test against, so the live routines serve as the
// reference.
TEST(EarlierNames, BlowfishNamesGiveTheLiveRoutinesBytes)
{
    const auto key = array_from_hex<TKey128>("0123456789abcdeffedcba9876543210");
    TBFContext live;
    TBFContext earlier;
    bf_init(key, live);
    InitEncryptBF(key, earlier);
    // Compares the contexts whole, so both names must set up every byte alike. If they differ, the
    // test stops, as the blocks below would tell nothing more.
    ASSERT_EQ(0, std::memcmp(&live, &earlier, sizeof live));

    const auto plain = array_from_hex<TBFBlock>("0011223344556677");
    // The contexts are keyed once for both passes, as Blowfish takes its direction with the block.
    for (const bool encrypt : {true, false}) {
        TBFBlock expected = plain;
        bf_crypt_block(live, expected, direction_of(encrypt));
        TBFBlock block = plain;
        EncryptBF(earlier, block, encrypt);
        EXPECT_EQ(block, expected) << "encrypt " << encrypt;
        // Two routines that both left the block alone would pass the comparison above; this rules
        // that out.
        EXPECT_NE(block, plain);
    }
}
