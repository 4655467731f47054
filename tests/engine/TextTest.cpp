/*
 * Tests the Base64 routines and the text encryption built on them, where a text goes through the
 * block cipher and then Base64, and back in reverse order. Helpers wrap strings in memory streams
 * so that each case is a plain comparison of strings. Two failures are kept apart: a bad character
 * or group raises the general exception, while well-formed Base64 with too few bytes for a block
 * raises the cipher's own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"

using namespace sealwick;

namespace {

std::string encode(const std::string& bytes)
{
    TMemoryStream in(bytes);
    TMemoryStream out;
    SwEncodeBase64(in, out);
    return out.ToString();
}

std::string decode(const std::string& text)
{
    TMemoryStream in(text);
    TMemoryStream out;
    SwDecodeBase64(in, out);
    return out.ToString();
}

// The Base64 error is the general error, not the cipher's.
std::string base64ErrorOf(const std::string& text)
{
    // The cipher's exception is caught first and answered with a marker, so a comparison with the
    // expected message fails when the wrong type is raised.
    try {
        decode(text);
    } catch (const ECipherException&) {
        return "(ECipherException)";
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// The method's text procedure under its test key.
std::string encryptText(TMethod method, const std::string& text, bool encrypt)
{
    // Works in both directions: with encrypt false the text is taken as Base64 and decrypted.
    return with_method(method,
                       [&](auto m) { return method_text<m.value>(text, test_key<m.value>(), direction_of(encrypt)); });
}

}  // namespace

TEST(Base64, Rfc4648Vectors)
{
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), bytes);
    }
}

// 100001 bytes leave two over after 33333 groups of three, so the text has 33334 groups, 133336
// characters, and ends in a single "=". A line break anywhere would be found before that last
// position.
TEST(Base64, LongInputIsOneUnbrokenLine)
{
    std::string bytes;
    for (int i = 0; i < 100001; ++i)
        bytes += static_cast<char>(i * 131 + (i >> 8));
    const std::string text = encode(bytes);
    EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
              text.size() - 1)
        << "only the final group is padded";
    EXPECT_TRUE(decode(text) == bytes);
    // A cut after a multiple of four characters is a complete text: 15000 groups give 45000 bytes.
    EXPECT_TRUE(decode(text.substr(0, 60000)) == bytes.substr(0, 45000));
}

TEST(Base64, AcceptsWhatTheDecoderAllows)
{
    // In "Zh==" the first six bits and the top two of "h" make 01100110, which is "f"; the four
    // bits left, 0001, are dropped although they are not zero.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Zg==Zm8=Zm9v", "ffofoo"},  // "=" may end any group: joined texts decode joined
        {"Zh==", "f"},  // bits after the last byte are ignored
        {"Zm9=", "fo"},
        {"Zg=A", "f"},  // after "=" in the third place the fourth is not decoded
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(decode(text), bytes) << text;
}

TEST(Base64, RejectsEverythingElse)
{
    // "@" lies between "9" and "A" in ASCII, so checking only the lowest and highest accepted
    // character would let "Zm@v" through. The four 80 bytes form a full group, so it is not the
    // length that is refused.
    const std::vector<std::string> rejected = {
        "Zm9vYg==\r\n",  // a line break after the text
        "Zm9v Yg==",  // a blank
        "Zm9v\tYg==",
        "Zm9-",  // the URL-safe alphabet
        "Zm9_",
        "Zg",  // an incomplete final group
        "Zm9vY",
        "=Zg=",  // "=" in the first or second place
        "Z===",
        "Zm=!",  // outside the accepted range even where nothing is decoded
        "Zm9v\x80\x80\x80\x80",
        "Zm@v",
    };
    for (const std::string& text : rejected)
        EXPECT_EQ(base64ErrorOf(text), kInvalidBase64Character) << testing::PrintToString(text);
}

TEST(EncryptedText, LengthsAndPadding)
{
    struct Row {
        std::size_t plain;
        std::size_t small;  // 8-byte blocks
        std::size_t large;  // 16-byte blocks
    };
    // The cipher output is the next multiple of the block size above the plain length, so a whole
    // block is added when the length already fits. With 8-byte blocks, 7 bytes become 8, or 12
    // characters, and 8 become 16, or 24 characters; with 16-byte blocks, 16 become 32, or 44
    // characters.
    const std::vector<Row> rows = {{0, 12, 24}, {7, 12, 24}, {8, 24, 24}, {15, 24, 24}, {16, 32, 44}, {20, 32, 44}};
    for (const TMethodEntry& m : kMethodTable) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(r.plain) + " bytes");
            const std::string text = encryptText(m.method, counting_bytes(r.plain), true);
            EXPECT_EQ(text.size(), m.blockSize == 8 ? r.small : r.large);
        }
        // The empty text: one block, so one "=" (8 bytes) or "==" (16 bytes) of padding.
        const std::string empty = encryptText(m.method, "", true);
        EXPECT_EQ(empty.back(), '=');
        EXPECT_EQ(empty[empty.size() - 2] == '=', m.blockSize == 16);
        // An empty plain text therefore has a non-empty encrypted form; an empty encrypted text is
        // an error, as the malformed cases show.
        EXPECT_EQ(encryptText(m.method, empty, false), "");
    }
}

TEST(EncryptedText, EveryByteValueComesBack)
{
    // Counting down puts the zero byte last, where padding removal that merely stripped zeros
    // would lose it. The 256 bytes also fill whole blocks of either size.
    std::string every;
    for (int b = 255; b >= 0; --b)
        every += static_cast<char>(b);
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string encrypted = encryptText(m.method, every, true);
        EXPECT_EQ(encrypted, encryptText(m.method, every, true)) << "same text, same key, same result";
        EXPECT_EQ(encryptText(m.method, encrypted, false), every);
    }
}

TEST(EncryptedText, TextIsTheBase64OfTheBlockStream)
{
    for (const TMethodEntry& m : kMethodTable) {
        // 19 bytes leave three over after whole blocks of 8 or 16, so the tail is compared as
        // well.
        const std::string plain = counting_bytes(19);
        EXPECT_EQ(encryptText(m.method, plain, true), encode(run_stream(m.method, plain, true))) << m.name;
    }
}

TEST(EncryptedText, MalformedTextsFail)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        // "QUJD" is valid Base64 for three bytes, less than any block, so decoding succeeds and
        // the cipher raises the error.
        for (const std::string& tooShort : {std::string(), std::string("QUJD")}) {
            EXPECT_EQ(message_of<ECipherException>([&] { encryptText(m.method, tooShort, false); }),
                      kInvalidFileFormat);
        }
        // Nothing trims the text, so a line end after an otherwise good one is an error from the
        // decoder.
        const std::string good = encryptText(m.method, "hello", true);
        EXPECT_EQ(message_of<Exception>([&] { encryptText(m.method, good + "\r\n", false); }), kInvalidBase64Character);
    }
}
