// encrypt and decrypt: bytes in, one line of encrypted text out, and back;
// the same texts as the engine (and so the window) reads and writes.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

// The methods' names on the command line.
struct TCliMethod {
    // The value given after -m; the field below is the same method for direct calls to the engine.
    const char* name;
    TMethod method;
};
constexpr TCliMethod kMethods[] = {{"blowfish", TMethod::Blowfish},
                                   {"des", TMethod::DES},
                                   {"3des", TMethod::TripleDES},
                                   {"rijndael", TMethod::Rijndael}};

// Includes the zero byte, CR and LF, which text handling on the way in or out would be likely to
// cut or change.
std::string AllByteValues()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// The password comes from the variable SW_PASSWORD, never from the arguments. The comparisons with
// the engine below hold only if its value is "secret".
TCliResult Encrypt(const char* method, const std::string& input)
{
    return RunCli({"--password-env", "SW_PASSWORD", "-m", method, "encrypt"}, input);
}

TCliResult Decrypt(const char* method, const std::string& input)
{
    return RunCli({"--password-env", "SW_PASSWORD", "-m", method, "decrypt"}, input);
}

TEST(TextCommands, RoundTripMovesEveryByteUnchangedInEachMethod)
{
    for (const TCliMethod& method : kMethods) {
        // The empty input and one of 259 bytes. The line ends at its close must come back too,
        // which shows that encrypt doesn't trim its input the way decrypt does.
        for (const std::string& plain : {std::string(), AllByteValues() + "\r\n\n"}) {
            SCOPED_TRACE(std::string(method.name) + ", " + std::to_string(plain.size()) + " bytes");
            const TCliResult encrypted = Encrypt(method.name, plain);
            ASSERT_EQ(encrypted.status, 0) << encrypted.err;
            // Needed before the next check: for an empty output find() gives npos, and size() - 1
            // wraps round to the same value, so that check would pass.
            ASSERT_FALSE(encrypted.out.empty());
            // The first line feed must also be the last character, which covers both halves of the
            // claim in one comparison.
            EXPECT_EQ(encrypted.out.find('\n'), encrypted.out.size() - 1) << "one line, then a line feed";
            const TCliResult decrypted = Decrypt(method.name, encrypted.out);
            ASSERT_EQ(decrypted.status, 0) << decrypted.err;
            EXPECT_EQ(decrypted.out, plain);
        }
    }
}

TEST(TextCommands, TextsAreThoseOfTheEngineInBothDirections)
{
    const std::string plain = "Meet me at the old mill, 9 o'clock.\r\nBring the map.";
    for (const TCliMethod& method : kMethods) {
        SCOPED_TRACE(method.name);
        const std::string fromEngine = encrypt_text("secret", plain, method.method);
        const TCliResult fromCli = Encrypt(method.name, plain);
        ASSERT_EQ(fromCli.status, 0) << fromCli.err;
        // The engine's text has no line end and the CLI adds exactly one. It is cut off again
        // below before the text goes back to the engine.
        EXPECT_EQ(fromCli.out, fromEngine + "\n");
        EXPECT_EQ(decrypt_text("secret", fromCli.out.substr(0, fromCli.out.size() - 1), method.method), plain);
        // This text goes in without a line end, so decrypt must accept a missing one as well.
        const TCliResult decrypted = Decrypt(method.name, fromEngine);
        ASSERT_EQ(decrypted.status, 0) << decrypted.err;
        EXPECT_EQ(decrypted.out, plain);
    }
}

// The same characters typed here and in the window give the same key.
TEST(TextCommands, PasswordPassesThroughTheTextCodec)
{
    for (const std::string password : {"pässwörd", "ключ"}) {
        SCOPED_TRACE(password);
        // No -m is given and the expected text is Blowfish's, so this also pins the default
        // method.
        const TCliResult encrypted =
            RunCli(TCliRun{{"--password-env", "PW", "encrypt"}, "text", {{"PW", password}}, false});
        ASSERT_EQ(encrypted.status, 0) << encrypted.err;
        EXPECT_EQ(encrypted.out, encrypt_text(text_to_bytes(password), "text", TMethod::Blowfish) + "\n");
    }
}

TEST(TextCommands, DecryptIgnoresExactlyOneTrailingLineEnd)
{
    const std::string text = encrypt_text("secret", "payload", TMethod::Blowfish);
    for (const std::string& ending : {std::string("\n"), std::string("\r\n")}) {
        const TCliResult decrypted = Decrypt("blowfish", text + ending);
        EXPECT_EQ(decrypted.status, 0) << decrypted.err;
        EXPECT_EQ(decrypted.out, "payload");
    }
    // Only the last line feed is dropped. The other stays in the text, where it counts as a
    // character outside Base64.
    const TCliResult twoEnds = Decrypt("blowfish", text + "\n\n");
    EXPECT_EQ(twoEnds.status, 1);
    EXPECT_EQ(twoEnds.err, std::string("sealwick-cli: ") + kInvalidBase64Character + "\n");
}

// A failed decrypt writes nothing, so a pipeline never sees half a result.
TEST(TextCommands, FailedDecryptWritesNothingAndSaysWhy)
{
    // The first two inputs fail as Base64: one has a stray character, the other has six
    // characters, which is one group of four and an unpadded rest. The last two are valid Base64
    // but too short: eight characters with one pad give 5 bytes, fewer than Blowfish's block of 8,
    // and empty input gives none.
    struct TCase {
        const char* what;
        std::string input;
        std::string message;
    } cases[] = {
        {"not Base64", "abc!", kInvalidBase64Character},
        {"incomplete group", "QUJDQQ", kInvalidBase64Character},
        {"shorter than a block", "QUJDREU=", kInvalidFileFormat},
        {"empty input", "", kInvalidFileFormat},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TCliResult result = Decrypt("blowfish", c.input);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
    }
}

TEST(TextCommands, RijndaelWarnsOnceThatThePasswordIsUnusedUnlessAKeyIsSet)
{
    // With no key setting the command still succeeds and writes its text; the warning goes to the
    // error stream alone, so a pipeline's data is unaffected.
    const TCliResult unset = Encrypt("rijndael", "text");
    EXPECT_EQ(unset.status, 0);
    ASSERT_EQ(std::count(unset.err.begin(), unset.err.end(), '\n'), 1) << unset.err;
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(unset.err.rfind("sealwick-cli: warning: ", 0), 0u) << unset.err;
    EXPECT_NE(unset.err.find("SEALWICK_RIJNDAEL_KEY"), std::string::npos);

    const TCliResult withKey =
        RunCli(TCliRun{{"--password-env", "SW_PASSWORD", "-m", "rijndael", "encrypt"},
                       "text",
                       {{"SW_PASSWORD", "secret"}, {"SEALWICK_RIJNDAEL_KEY", "009e604a6e419cd6a010ed980eea3d8a"}},
                       false});
    EXPECT_EQ(withKey.status, 0) << withKey.err;
    EXPECT_EQ(withKey.err, "");
    // Text and password are the same in both runs, so only the key setting can account for the
    // difference.
    EXPECT_NE(withKey.out, unset.out) << "the key setting keys the cipher";

    // Without the key setting, just like the first run, yet no warning is expected in this
    // direction.
    EXPECT_EQ(Decrypt("rijndael", unset.out).err, "") << "decrypting writes nothing new";
    EXPECT_EQ(Encrypt("blowfish", "text").err, "");
}

}  // namespace
