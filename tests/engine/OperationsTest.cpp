/*
 * Checks the operations that take a password and a method: how the password becomes a key, when an
 * operation hands its input back unchanged, and how Rijndael takes its key from an environment
 * variable instead. Expected texts come mostly from viaKey, which goes to the method's text
 * routine with the key bytes spelled out and so bypasses the password handling under test. The
 * variable belongs to the whole process, so tests that depend on its value hold a RijndaelSetting
 * while they run, and its destructor removes the variable again. The last test holds the reusable
 * text cipher to the results and errors of the one-shot operations.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/EncryptedText.h"
#include "engine/Operations.h"
#include "engine/RijndaelKey.h"
#include "platform/Exception.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/Environment.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// Sets (or, with nullopt, removes) the Rijndael key setting for one test.
class RijndaelSetting {
public:
    // An empty string is not the same as nullopt: it asks for a variable that is present but
    // empty, which the malformed cases below rely on.
    explicit RijndaelSetting(const std::optional<std::string>& value)
    {
        if (value)
            set_environment(kRijndaelKeyVariable, value->c_str());
        else
            unset_environment(kRijndaelKeyVariable);
    }
    // Removes the variable and does not bring back an earlier value. Two of these must therefore
    // not overlap, or the end of one would take away the setting of the other.
    ~RijndaelSetting() { unset_environment(kRijndaelKeyVariable); }
    // A copy's destructor would remove the variable while the original still needs it.
    RijndaelSetting(const RijndaelSetting&) = delete;
    RijndaelSetting& operator=(const RijndaelSetting&) = delete;
};

// The text encrypted straight through the method's text routine under the
// given key bytes, for comparing with what the operations produce.
std::string viaKey(TMethod method, const std::string& text, const std::string& keyHex, std::int32_t rdlLength = 0)
{
    // The method is known only at run time, while the key type depends on it at compile time.
    // with_method bridges the two by calling the lambda with a constant.
    return with_method(method, [&](auto m) {
        using Key = typename TMethodTraits<m.value>::Key;
        // TRDLKey is a pointer with a length, not an array that hex digits can fill, so the bytes
        // need storage of their own. That storage must outlive the method_text call, as it does
        // here.
        if constexpr (std::is_same_v<Key, TRDLKey>) {
            const TKey256 bytes = key_from_hex<TKey256>(keyHex);
            return method_text<m.value>(text, TRDLKey{bytes.data(), rdlLength}, TDirection::Encrypt);
        } else {
            return method_text<m.value>(text, key_from_hex<Key>(keyHex), TDirection::Encrypt);
        }
    });
}

// 33 bytes, one more than a multiple of both 8 and 16, so the last block is partial in every
// method.
const std::string kText = "attack at dawn, and again at dusk";

}  // namespace

// The key is the password's bytes, its terminating zero and zero fill, cut
// at the key's length.
TEST(Operations, PasswordBytesAreTheKey)
{
    RijndaelSetting unset(std::nullopt);
    struct Case {
        TMethod method;
        std::string password;
        std::string keyHex;
    };
    // "1234567" is seven bytes and its terminating zero completes the eight of a DES key. The 19
    // characters of the second Blowfish case are cut to 16, so "XYZ" has no effect on the key.
    // Bytes above 0x7F go in as they stand: E9 74 E9, with no conversion to UTF-8.
    const std::vector<Case> cases = {
        {TMethod::Blowfish, "abc", "61626300000000000000000000000000"},
        {TMethod::Blowfish, "0123456789abcdefXYZ", "30313233343536373839616263646566"},
        {TMethod::DES, "1234567", "3132333435363700"},
        {TMethod::DES, "12345678", "3132333435363738"},  // no room for the terminating zero
        {TMethod::TripleDES, "abc", "61626300000000000000000000000000"},
        {TMethod::TripleDES, "12345678", "31323334353637380000000000000000"},  // second DES key all zero
        {TMethod::Blowfish, "  ", "20200000000000000000000000000000"},  // blanks are a password
        {TMethod::Blowfish, "\xE9t\xE9", "e974e900000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.password) + " method " + std::string(entry_of(c.method).name));
        const std::string encrypted = encrypt_text(c.password, kText, c.method);
        // The comparison pins the key itself; the round trip below would also pass with any other
        // key used consistently.
        EXPECT_EQ(encrypted, viaKey(c.method, kText, c.keyHex));
        EXPECT_EQ(decrypt_text(c.password, encrypted, c.method), kText);
    }
}

TEST(Operations, RijndaelByDefaultIgnoresThePassword)
{
    // With the variable absent, the password only has to be there: a text locked with "one" equals
    // the one locked with "another" and opens with "x".
    RijndaelSetting unset(std::nullopt);
    const std::string encrypted = encrypt_text("one", kText, TMethod::Rijndael);
    EXPECT_EQ(encrypted, viaKey(TMethod::Rijndael, kText, "00"));
    EXPECT_EQ(encrypted, encrypt_text("another", kText, TMethod::Rijndael));
    EXPECT_EQ(decrypt_text("x", encrypted, TMethod::Rijndael), kText);
}

TEST(Operations, NoPasswordOrNoMethodDoesNothing)
{
    TestFolder dir;
    write_file(dir / "data", "content");
    // A method group's index outside 0..3 is no method.
    const std::vector<std::pair<std::string, int>> cases = {{"", 0}, {"", 3}, {"pw", -1}, {"pw", 4}};
    // Either condition alone is enough: the first two cases have a valid index but no password,
    // the last two a password but an index just outside the range.
    for (const auto& [password, index] : cases) {
        SCOPED_TRACE(std::to_string(index));
        const std::optional<TMethod> method = method_of_index(index);
        EXPECT_EQ(create_cipher(method, password), nullptr);
        EXPECT_EQ(encrypt_text(password, kText, method), kText);
        // The text comes back before any decoding is tried, so even one that is not Base64 raises
        // no error.
        EXPECT_EQ(decrypt_text(password, "not even Base64!", method), "not even Base64!");
        lock_file(password, dir / "data", method);
        unlock_file(password, dir / "data", method);
        // A path that does not exist must raise nothing either, which shows that the file is not
        // needed when there is nothing to do.
        lock_file(password, dir / "missing", method);
    }
    // Neither the missing file nor a working file may have appeared.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data"});
}

TEST(Operations, EachMethodMakesItsComponent)
{
    // The component is a temporary that lives to the end of the statement, so the pointer is
    // compared while its object still exists. The cast gives null for a component of another
    // class.
    EXPECT_NE(dynamic_cast<TSwBlowfish*>(create_cipher(TMethod::Blowfish, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSwDES*>(create_cipher(TMethod::DES, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSw3DES*>(create_cipher(TMethod::TripleDES, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSwRijndael*>(create_cipher(TMethod::Rijndael, "p").get()), nullptr);
}

// The setting replaces the built-in key, with the key length it implies.
TEST(Operations, RijndaelKeySetting)
{
    // The 64 digits are 32 bytes. Their first 32, 48 and 64 digits are the 128, 192 and 256-bit
    // keys of the FIPS-197 examples, so one string serves the three lengths.
    const std::string key = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
    struct Case {
        std::size_t digits;
        const char* firstBlock;  // of the FIPS-197 plaintext
    };
    const std::vector<Case> cases = {
        {32, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {48, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {64, "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = from_hex("00112233445566778899aabbccddeeff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        // Lives for one pass only, so the variable is removed before the next length is set.
        RijndaelSetting set(key.substr(0, c.digits));
        const std::string encrypted = encrypt_text("pw", plain, TMethod::Rijndael);
        // The operation returns Base64, so it has to be decoded before the bytes can be compared.
        // Only the first 16 are, because the example covers one block and padding may follow it.
        TMemoryStream in(encrypted);
        TMemoryStream blocks;
        SwDecodeBase64(in, blocks);
        EXPECT_EQ(to_hex(blocks.ToString().substr(0, 16)), c.firstBlock);
        EXPECT_EQ(encrypted, encrypt_text("other", plain, TMethod::Rijndael))
            << "the setting, not the password, is the key";
        EXPECT_EQ(decrypt_text("pw", encrypted, TMethod::Rijndael), plain);
    }
    // Set only after the loop's settings are gone, since their destructors would remove it. Digits
    // of either case must give the same bytes.
    RijndaelSetting upper("000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(to_hex(rijndael_key_setting()), "000102030405060708090a0b0c0d0e0f");
}

TEST(Operations, MalformedRijndaelSettingIsReportedByEveryOperationThatNeedsIt)
{
    const std::string secret = "00112233445566778899aabbccddeeff";
    struct Case {
        std::string value;
        std::string says;
    };
    // The first group fails by length alone. The last two keep the right length of 32 so that the
    // digit check is reached: the "g" follows 30 good digits and is reported as position 31,
    // counted from 1, and a leading blank is an error, not something trimmed.
    const std::vector<Case> cases = {
#if !defined(_WIN32)  // Windows' C library holds no variable with an empty value
        {"", "not 0 characters"},
#endif
        {secret.substr(0, 31), "not 31 characters"},
        {secret + "0", "not 33 characters"},
        {secret.substr(0, 30) + "g0", "not a hexadecimal digit at position 31"},
        {" " + secret.substr(1), "not a hexadecimal digit at position 1"},
    };
    TestFolder dir;
    write_file(dir / "data", "content");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.value));
        RijndaelSetting set(c.value);
        // Tells that the variable is present, not that its value is usable.
        EXPECT_TRUE(rijndael_key_is_set());
        const std::vector<std::function<void()>> operations = {
            [] { encrypt_text("pw", "text", TMethod::Rijndael); },
            [] { decrypt_text("pw", "text", TMethod::Rijndael); },
            [&] { lock_file("pw", dir / "data", TMethod::Rijndael); },
            [&] { unlock_file("pw", dir / "data", TMethod::Rijndael); },
        };
        for (const auto& operation : operations) {
            const std::string message = message_of<Exception>(operation);
            // The message must name the variable, so that a user knows where to correct the value,
            // and say what is wrong with it.
            EXPECT_NE(message.find(kRijndaelKeyVariable), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // Looking for the first eight digits also catches a message that quotes only part of
            // the value.
            EXPECT_EQ(message.find(secret.substr(0, 8)), std::string::npos) << "the key is not repeated";
        }
        // Operations that need no Rijndael key are not disturbed.
        EXPECT_EQ(encrypt_text("", "text", TMethod::Rijndael), "text");
        EXPECT_EQ(decrypt_text("pw", encrypt_text("pw", "text", TMethod::Blowfish), TMethod::Blowfish), "text");
    }
    // One folder serves all the cases, so this covers the failed file operations of every one:
    // none left a file beside the original.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data"});
}

// The keyed text cipher keeps both schedules for many texts: each of its
// texts, and each of its errors, is the one encrypt_text and decrypt_text
// give, at every length around the block boundaries and in any order of
// the two directions.
TEST(Operations, TextCipherGivesTheTextsOfTheTextOperations)
{
    // Turns an outcome into a string so that two can be compared. If neither call raises, both
    // give the same placeholder and count as agreeing.
    const auto errorOf = [](const auto& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return std::string("(nothing raised)");
    };
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        // Written in two pieces because a hexadecimal escape takes in every hex digit after it:
        // "\xff1" would be read as one escape, not as the byte FF followed by "1".
        const std::string password = "pw\xff"
                                     "1";
        // One cipher serves all the texts of its method, so anything left over from one text or
        // direction would show in the next.
        const auto cipher = create_text_cipher(password, m.method);
        ASSERT_TRUE(cipher);
        std::string text;
        // Up to 40 bytes, which crosses several edges of 8-byte and 16-byte blocks. The added
        // bytes start with zero and wrap at 256 (7 * 37 = 259 gives 3), so the texts also hold
        // bytes that are not printable.
        for (int length = 0; length <= 40; ++length) {
            const std::string encrypted = cipher->Encrypt(text);
            EXPECT_EQ(encrypted, encrypt_text(password, text, m.method)) << length;
            EXPECT_EQ(cipher->Decrypt(encrypted), text) << length;
            text += static_cast<char>(length * 37);
        }
        const std::string good = cipher->Encrypt("hello");
        // Nothing at all, valid Base64 of just three bytes, a line end after a good text,
        // characters outside the alphabet, and a good text without its last group of four
        // characters.
        for (const std::string& bad :
             {std::string(), std::string("QUJD"), good + "\r\n", std::string("!!!!"), good.substr(0, good.size() - 4)})
            EXPECT_EQ(errorOf([&] { cipher->Decrypt(bad); }), errorOf([&] { decrypt_text(password, bad, m.method); }))
                << bad;
    }
    // The same two conditions that make create_cipher return nothing: an empty password, or no
    // method.
    EXPECT_FALSE(create_text_cipher("", TMethod::DES));
    EXPECT_FALSE(create_text_cipher("pw", std::nullopt));
}
