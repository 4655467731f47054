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
    explicit RijndaelSetting(const std::optional<std::string>& value)
    {
        if (value)
            set_environment(kRijndaelKeyVariable, value->c_str());
        else
            unset_environment(kRijndaelKeyVariable);
    }
    ~RijndaelSetting() { unset_environment(kRijndaelKeyVariable); }
    RijndaelSetting(const RijndaelSetting&) = delete;
    RijndaelSetting& operator=(const RijndaelSetting&) = delete;
};

// The text encrypted straight through the method's text routine under the
// given key bytes, for comparing with what the operations produce.
std::string viaKey(int method, const std::string& text, const std::string& keyHex, std::int32_t rdlLength = 0)
{
    switch (method) {
    case 0:
        return BFEncryptStringEx(text, key_from_hex<TKey128>(keyHex), true);
    case 1:
        return DESEncryptStringEx(text, key_from_hex<TKey64>(keyHex), true);
    case 2:
        return TripleDESEncryptStringEx(text, key_from_hex<TKey128>(keyHex), true);
    default:
        return RDLEncryptStringEx(text, key_from_hex<TKey256>(keyHex).data(), rdlLength, true);
    }
}

const std::string kText = "attack at dawn, and again at dusk";

}  // namespace

// The key is the password's bytes, its terminating zero and zero fill, cut
// at the key's length.
TEST(Operations, PasswordBytesAreTheKey)
{
    RijndaelSetting unset(std::nullopt);
    struct Case {
        int method;
        std::string password;
        std::string keyHex;
    };
    const std::vector<Case> cases = {
        {0, "abc", "61626300000000000000000000000000"},
        {0, "0123456789abcdefXYZ", "30313233343536373839616263646566"},
        {1, "1234567", "3132333435363700"},
        {1, "12345678", "3132333435363738"},  // no room for the terminating zero
        {2, "abc", "61626300000000000000000000000000"},
        {2, "12345678", "31323334353637380000000000000000"},  // second DES key all zero
        {0, "  ", "20200000000000000000000000000000"},  // blanks are a password
        {0, "\xE9t\xE9", "e974e900000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.password) + " method " + std::to_string(c.method));
        const std::string encrypted = encrypt_text(c.password, kText, c.method);
        EXPECT_EQ(encrypted, viaKey(c.method, kText, c.keyHex));
        EXPECT_EQ(decrypt_text(c.password, encrypted, c.method), kText);
    }
}

TEST(Operations, RijndaelByDefaultIgnoresThePassword)
{
    RijndaelSetting unset(std::nullopt);
    const std::string encrypted = encrypt_text("one", kText, 3);
    EXPECT_EQ(encrypted, viaKey(3, kText, "00"));
    EXPECT_EQ(encrypted, encrypt_text("another", kText, 3));
    EXPECT_EQ(decrypt_text("x", encrypted, 3), kText);
}

TEST(Operations, NoPasswordOrNoMethodDoesNothing)
{
    TestFolder dir;
    write_file(dir / "data", "content");
    const std::vector<std::pair<std::string, int>> cases = {{"", 0}, {"", 3}, {"pw", -1}, {"pw", 4}};
    for (const auto& [password, method] : cases) {
        SCOPED_TRACE(std::to_string(method));
        EXPECT_EQ(create_cipher(method, password), nullptr);
        EXPECT_EQ(encrypt_text(password, kText, method), kText);
        EXPECT_EQ(decrypt_text(password, "not even Base64!", method), "not even Base64!");
        lock_file(password, dir / "data", method);
        unlock_file(password, dir / "data", method);
        lock_file(password, dir / "missing", method);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data"});
}

TEST(Operations, EachMethodMakesItsComponent)
{
    EXPECT_NE(dynamic_cast<TSwBlowfish*>(create_cipher(0, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSwDES*>(create_cipher(1, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSw3DES*>(create_cipher(2, "p").get()), nullptr);
    EXPECT_NE(dynamic_cast<TSwRijndael*>(create_cipher(3, "p").get()), nullptr);
}

// The setting replaces the built-in key, with the key length it implies.
TEST(Operations, RijndaelKeySetting)
{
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
        RijndaelSetting set(key.substr(0, c.digits));
        const std::string encrypted = encrypt_text("pw", plain, 3);
        TMemoryStream in(encrypted);
        TMemoryStream blocks;
        SwDecodeBase64(in, blocks);
        EXPECT_EQ(to_hex(blocks.ToString().substr(0, 16)), c.firstBlock);
        EXPECT_EQ(encrypted, encrypt_text("other", plain, 3)) << "the setting, not the password, is the key";
        EXPECT_EQ(decrypt_text("pw", encrypted, 3), plain);
    }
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
        EXPECT_TRUE(rijndael_key_is_set());
        const std::vector<std::function<void()>> operations = {
            [] { encrypt_text("pw", "text", 3); },
            [] { decrypt_text("pw", "text", 3); },
            [&] { lock_file("pw", dir / "data", 3); },
            [&] { unlock_file("pw", dir / "data", 3); },
        };
        for (const auto& operation : operations) {
            const std::string message = message_of<Exception>(operation);
            EXPECT_NE(message.find(kRijndaelKeyVariable), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            EXPECT_EQ(message.find(secret.substr(0, 8)), std::string::npos) << "the key is not repeated";
        }
        // Operations that need no Rijndael key are not disturbed.
        EXPECT_EQ(encrypt_text("", "text", 3), "text");
        EXPECT_EQ(decrypt_text("pw", encrypt_text("pw", "text", 0), 0), "text");
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"data"});
}
