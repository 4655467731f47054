// The formats against answers made without our code: every text, locked file
// and safe must carry exactly these bytes, or files written by the legacy
// program stop opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EncryptedText.h"
#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "platform/Stream.h"
#include "safe/SafeFile.h"
#include "tests/interop/Vector.h"
#include "tests/support/Sha256.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// Written out here so that the expected text does not come from the converter under test. It
// handles characters up to U+FFFF, enough for Windows-1252; a larger value would need a four-byte
// form. For example, U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, which is E2 82 AC.
std::string utf8_of(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

template <class Bytes>
std::string to_hex(const Bytes& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const auto b : bytes) {
        // The cast matters where char is signed: a byte such as 0xFB would otherwise be negative
        // and index before the table.
        hex += digits[static_cast<std::uint8_t>(b) >> 4];
        hex += digits[static_cast<std::uint8_t>(b) & 15];
    }
    return hex;
}

std::string encode_base64(const std::string& bytes)
{
    TMemoryStream in(bytes);
    TMemoryStream out;
    SwEncodeBase64(in, out);
    return out.ToString();
}

std::string decode_base64(const std::string& text)
{
    TMemoryStream in(text);
    TMemoryStream out;
    SwDecodeBase64(in, out);
    return out.ToString();
}

}  // namespace

TEST(Interop, EncryptTextGivesTheReferenceText)
{
    for (const TextVector& v : kTextVectors) {
        SCOPED_TRACE(v.label);
        // Declared before the call and alive until the end of the pass, so each vector runs under
        // its own Rijndael key setting. The same holds in the tests below.
        RijndaelKeyFor setting(v.rijndaelKey);
        EXPECT_EQ(encrypt_text(from_hex(v.password), from_hex(v.message), method_of_index(v.method)), v.encrypted);
    }
}

TEST(Interop, DecryptTextReadsTheReferenceText)
{
    for (const TextVector& v : kTextVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        // The input is the stored reference text and not our own output, so a mistake made alike
        // in both directions cannot cancel out.
        EXPECT_EQ(decrypt_text(from_hex(v.password), v.encrypted, method_of_index(v.method)), from_hex(v.message));
    }
}

TEST(Interop, LockFileWritesTheReferenceStream)
{
    TestFolder folder;
    const std::string data = folder / "data";
    for (const TextVector& v : kTextVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        write_file(data, from_hex(v.message));
        // The output name is the input name plus ".locked". All vectors share one folder, so from
        // the second pass on the locked file replaces the one left by the pass before.
        lock_file(from_hex(v.password), data, method_of_index(v.method));
        EXPECT_EQ(read_file(data + ".locked"), from_hex(v.stream));
    }
}

TEST(Interop, UnlockFileReadsTheReferenceStream)
{
    TestFolder folder;
    const std::string locked = folder / "data.locked";
    for (const TextVector& v : kTextVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        write_file(locked, from_hex(v.stream));
        unlock_file(from_hex(v.password), locked, method_of_index(v.method));
        // Unlocking appends to the full name and does not strip ".locked", so the result is
        // "data.locked.unlocked".
        EXPECT_EQ(read_file(locked + ".unlocked"), from_hex(v.message));
    }
}

// Long enough for every batch path and several chunks; the locked file is
// pinned by its digest, and unlocking it must give the message back.
TEST(Interop, LongFilesMatchTheReferenceDigest)
{
    TestFolder folder;
    const std::string data = folder / "long";
    for (const LongVector& v : kLongVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        // The message is built from its size alone and must come out the same on every run, or the
        // pinned digest would no longer apply.
        const std::string message = long_message(v.size);
        write_file(data, message);
        lock_file(from_hex(v.password), data, method_of_index(v.method));
        const std::string locked = read_file(data + ".locked");
        EXPECT_EQ(to_hex(sha256(std::vector<std::uint8_t>(locked.begin(), locked.end()))), v.sha256);
        unlock_file(from_hex(v.password), data + ".locked", method_of_index(v.method));
        // A plain comparison, so that a failure does not print the whole long message.
        EXPECT_TRUE(read_file(data + ".locked.unlocked") == message);
    }
}

TEST(Interop, NewSafeIsSavedAsTheReferenceFile)
{
    TestFolder folder;
    const std::string path = folder / "new.sfe";
    for (const SafeVector& v : kSafeVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        TSafeFile safe = TSafeFile::Create(path, method_of_index(v.method), from_hex(v.password));
        for (const SafeItem& item : kSafeItems) {
            // The items go in by table order, and the test below expects the names back in that
            // same order.
            ASSERT_TRUE(safe.Add(item.name));
            // An item with an empty value is added but never stored, so the reference file also
            // pins how an item without a stored value is saved. The value is dereferenced here and
            // must not be null.
            if (*item.value)
                safe.Store(item.name, item.value);
        }
        safe.Save();
        // Byte equality means that a saved safe depends only on its method, password, key setting
        // and items; anything taken from the clock or from chance would break it.
        EXPECT_EQ(read_file(path), v.file);
    }
}

TEST(Interop, ReferenceSafeOpensWithItsItems)
{
    TestFolder folder;
    const std::string path = folder / "reference.sfe";
    for (const SafeVector& v : kSafeVectors) {
        SCOPED_TRACE(v.label);
        RijndaelKeyFor setting(v.rijndaelKey);
        write_file(path, v.file);
        std::optional<TSafeFile> safe;
        // ASSERT is needed because the optional is dereferenced right after and is filled only
        // when the safe opens.
        ASSERT_EQ(TSafeFile::Open(path, method_of_index(v.method), from_hex(v.password), safe),
                  TSafeFile::OpenResult::Opened);
        // Checked first, and fatally, because the loop below indexes Names() by the table's
        // length.
        ASSERT_EQ(safe->Names().size(), std::size(kSafeItems));
        for (std::size_t i = 0; i < std::size(kSafeItems); ++i) {
            EXPECT_EQ(safe->Names()[i], kSafeItems[i].name);
            EXPECT_EQ(safe->Show(kSafeItems[i].name), kSafeItems[i].value);
        }
    }
}

// RFC 4648, sections 10 and 9.
TEST(Interop, Base64OfTheRfcExamples)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The cases cover each padding length. "f" is 01100110: the first six bits are 25, "Z", and
    // the remaining 10 is filled up to 100000, which is 32, "g"; two "=" complete the group.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\x14\xfb\x9c\x03\xd9\x7e", "FPucA9l+"},
        {"\x14\xfb\x9c\x03\xd9", "FPucA9k="},
        {"\x14\xfb\x9c\x03", "FPucAw=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encode_base64(c.bytes), c.text);
        EXPECT_EQ(decode_base64(c.text), c.bytes);
    }
}

// The window and the command line turn typed passwords and texts into these
// bytes; a wrong entry changes the key of every password holding it.
TEST(Interop, Windows1252BytesAndCharacters)
{
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The count-and-character constructor keeps byte 0 as a string of length one, where a C
        // string would come out empty.
        const std::string byte(1, static_cast<char>(b));
        const std::string character = utf8_of(kWindows1252[b]);
        // Checking both directions for all 256 bytes also proves that no two bytes share a
        // character. Byte 0x80, for instance, must become U+20AC and come back as 0x80.
        EXPECT_EQ(bytes_to_text(byte), character);
        EXPECT_EQ(text_to_bytes(character), byte);
    }
}
