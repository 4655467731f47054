// The command line itself: where passwords come from, what is refused, and
// exit status 2 for a wrong command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// Made by the engine directly, so the decrypting tests hold the program against the engine and not
// against its own output.
const std::string kSecretText = encrypt_text("secret", "hello", TMethod::Blowfish);

// The five contents hold the same password with no line end, LF or CRLF, with and without the
// mark. Decrypting to "hello" shows that none of these extra bytes became part of the password.
TEST(CommandLine, PasswordFileGivesItsFirstLineWithoutTheLineEnd)
{
    TTempDir dir;
    // An editor on Windows starts the file with a byte-order mark.
    for (const char* content :
         {"secret", "secret\n", "secret\r\nsecond line\n", "\xEF\xBB\xBFsecret\r\n", "\xEF\xBB\xBFsecret"}) {
        SCOPED_TRACE(content);
        WriteFile(dir / "pw", content);
        const TCliResult result = RunCli(TCliRun{{"--password-file", dir / "pw", "decrypt"}, kSecretText, {}, false});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "hello");
    }
    const TCliResult missing = RunCli(TCliRun{{"--password-file", dir / "none", "decrypt"}, kSecretText, {}, false});
    // Status 1 means the command line was understood but the work failed; 2 is kept for a wrong
    // command line.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              std::string("sealwick-cli: ") + kCannotOpenFile + (dir / "none") + ": No such file or directory\n");
}

// A password file is read only so far as a password can reach: an endless
// or huge one is refused at once, in little memory.
TEST(CommandLine, PasswordFileTooLongForAPasswordIsRefusedUnread)
{
    TTempDir dir;
    const std::string huge = dir / "huge";
    WriteFile(huge, "");
    // Sets the length to 300 MiB (314,572,800 bytes) without the test having to write them.
    std::filesystem::resize_file(huge, 300 << 20);
    // A small file whose line is far over the 8 characters allowed: its length alone must get it
    // refused.
    WriteFile(dir / "long", std::string(100, 'a') + "\n");
    std::vector<std::string> files{huge, dir / "long"};
    // Endless and without a line end, so a program reading to either would not return. It is tried
    // only where it exists.
    if (std::filesystem::exists("/dev/zero"))
        files.push_back("/dev/zero");
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto start = std::chrono::steady_clock::now();
        const TCliResult result = RunCli(TCliRun{{"--password-file", file, "decrypt"}, kSecretText, {}, false});
        // Generous for a refusal, yet short enough to catch a program that goes on reading.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("sealwick-cli: ") + kPasswordTooLong + "\n");
    }
    if (const std::optional<long> peak = ChildrenPeakKiB()) {
        // The limit is 102,400 KiB, or 100 MiB. The peak covers the children this test process has
        // run so far, so a large child in an earlier test would count here too.
        EXPECT_LT(*peak, 100 * 1024) << "KiB at most in any run: far less than the 300 MB file";
    }
}

// The password and the data cannot both come from standard input: each
// would take the other's bytes.
#if defined(_WIN32)
TEST(CommandLine, StandardInputAsPasswordFileIsRefusedWhereTheDataComesFromThere)
{
    GTEST_SKIP() << "standard input has a name of its own (/dev/stdin, /dev/fd/0) on POSIX systems only";
}
#else
TEST(CommandLine, StandardInputAsPasswordFileIsRefusedWhereTheDataComesFromThere)
{
    TTempDir dir;
    const std::string safe = dir / "s.sfe";
    // The safe has to exist, so that "safe set" below fails for the password source and not for a
    // missing file.
    ASSERT_EQ(RunCli({"--password-env", "SW_PASSWORD", "safe", "create", safe}).status, 0);
    // Three names for the same stream: a comparison with a single spelling would miss the others.
    for (const char* name : {"/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"}) {
        for (const std::vector<std::string>& command :
             std::vector<std::vector<std::string>>{{"encrypt"}, {"decrypt"}, {"safe", "set", safe, "item"}}) {
            SCOPED_TRACE(std::string(name) + " " + command.front());
            std::vector<std::string> args{"--password-file", name};
            args.insert(args.end(), command.begin(), command.end());
            // The first line is the right password and the rest could serve as data, so a program
            // that shared the stream might appear to work. The refusal must come from the check
            // itself.
            const TCliResult result = RunCli(TCliRun{args, "secret\nvalue", {}, false});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "sealwick-cli: The password file of --password-file is the standard input, which "
                                  "this command reads for its data: give the password another way\n");
            EXPECT_EQ(result.out, "");
        }
    }
    // A command that reads nothing else from there may take it.
    const TCliResult listed =
        RunCli(TCliRun{{"--password-file", "/dev/stdin", "safe", "list", safe}, "secret\n", {}, false});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // An empty list shows that the refused "safe set" commands stored nothing.
    EXPECT_EQ(RunCli({"--password-env", "SW_PASSWORD", "safe", "list", safe}).out, "") << "nothing was set";
}
#endif

// The engine would do nothing with an empty password; the window takes at
// most 8 characters (not bytes).
TEST(CommandLine, PasswordsTheWindowCouldNotTakeAreRefused)
{
    // The row of eight "ä" is 16 bytes but 8 characters, and is accepted. Seven digits and a key
    // sign are 7 + 2 = 9 UTF-16 units, and are refused. In "caf\xE9" the last byte starts a UTF-8
    // sequence that never continues.
    struct TCase {
        std::string password;
        std::string message;  // empty: accepted
    } cases[] = {
        {"", kPleaseProvideAPassword},
        {"123456789", kPasswordTooLong},
        {"ääääääää", ""},
        {"1234567\xF0\x9F\x94\x91", kPasswordTooLong},
        {"caf\xE9", "The password is not valid UTF-8 text"},
    };
    TTempDir dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.password);
        // Invalid UTF-8 reaches the program through a file where the
        // environment holds only text.
        WriteFile(dir / "pw", c.password);
        // On Windows the passwords go through the file, except the empty one, which stays in the
        // environment. On POSIX they all go through the environment.
        const bool inFile = !c.password.empty() && !CommandLineCarriesBytes();
        const std::vector<std::string> source = inFile ? std::vector<std::string>{"--password-file", dir / "pw"}
                                                       : std::vector<std::string>{"--password-env", "PW"};
        std::vector<std::string> args = source;
        args.push_back("encrypt");
        // PW is set in either case, but it counts only when the arguments name it.
        const TCliResult result = RunCli(TCliRun{args, "x", {{"PW", c.password}}, false});
        if (c.message.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
            EXPECT_EQ(result.out, "");
        }
    }
    // A variable that is not set has its own message, unlike one set to empty text, which asks for
    // a password.
    const TCliResult unset = RunCli(TCliRun{{"--password-env", "UNSET_VARIABLE", "encrypt"}, "x", {}, false});
    EXPECT_EQ(unset.status, 1);
    EXPECT_EQ(unset.err, "sealwick-cli: The environment variable UNSET_VARIABLE is not set\n");
}

TEST(CommandLine, WithoutTerminalOrPasswordOptionSaysWhichOptionsExist)
{
    // The child has no controlling terminal to ask on and no option naming a password, so it has
    // to fail instead of waiting. The message is searched for the option names, which leaves its
    // wording free.
    const TCliResult result = RunCli({"decrypt"}, kSecretText);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("--password-env"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--password-file"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(CommandLine, TerminalIsAskedWithoutEchoAndTwiceForEncryption)
{
    // Must stand first: where no terminal can be given, RunCliOnTerminal throws.
    SKIP_WITHOUT_TERMINAL();
    std::string terminal;
    const TCliResult encrypted = RunCliOnTerminal(
        {"encrypt"}, "hello", {{"Password: ", "secret"}, {"Repeat the password: ", "secret"}}, terminal);
    EXPECT_EQ(encrypted.status, 0) << encrypted.err;
    // The same password and text give exactly the engine's result, followed by the line end that
    // encrypt adds.
    EXPECT_EQ(encrypted.out, kSecretText + "\n");
    // `terminal` holds all that appeared there, echoed typing included, so finding the password
    // would mean that echo was on.
    EXPECT_EQ(terminal.find("secret"), std::string::npos) << "echoed: " << terminal;

    // The two answers differ only in the case of the last letter. Nothing may reach standard
    // output, or a script could keep text encrypted under a mistyped password.
    const TCliResult mismatch = RunCliOnTerminal(
        {"encrypt"}, "hello", {{"Password: ", "secret"}, {"Repeat the password: ", "secreT"}}, terminal);
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_EQ(mismatch.err, "sealwick-cli: The passwords do not match\n");
    EXPECT_EQ(mismatch.out, "");

    // Just one answer is supplied: if decrypt asked a second time, it would wait until the time
    // limit and fail the status check.
    const TCliResult decrypted = RunCliOnTerminal({"decrypt"}, kSecretText, {{"Password: ", "secret"}}, terminal);
    EXPECT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, "hello");
}

TEST(CommandLine, WrongCommandLinesExitTwoWithoutRunning)
{
    // The rows are, in order: no command, an unknown command, an unknown method, an unknown
    // option, two password sources, lock without a file, safe without an action, show without an
    // item, an option encrypt does not take, and a surplus argument.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--password-env", "SW_PASSWORD", "-m", "aes", "encrypt"},
        {"--password", "secret", "encrypt"},
        {"--password-env", "SW_PASSWORD", "--password-file", "pw", "encrypt"},
        {"--password-env", "SW_PASSWORD", "lock"},
        {"--password-env", "SW_PASSWORD", "safe"},
        {"--password-env", "SW_PASSWORD", "safe", "show", "only-the-safe.sfe"},
        {"--password-env", "SW_PASSWORD", "--new-password-env", "SW_PASSWORD", "encrypt"},
        {"--password-env", "SW_PASSWORD", "encrypt", "extra"},
    };
    for (const auto& args : cases) {
        // Joins the arguments so that a failure shows which command line it was.
        std::string line;
        for (const std::string& arg : args)
            line += arg + " ";
        SCOPED_TRACE(line);
        const TCliResult result = RunCli(args, "text");
        EXPECT_EQ(result.status, 2);
        // rfind from position 0 can match only at the start, so this checks a prefix and allows
        // the rest of the message to vary.
        EXPECT_EQ(result.err.rfind("sealwick-cli: ", 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
    const TCliResult method = RunCli({"--password-env", "SW_PASSWORD", "-m", "aes", "encrypt"}, "text");
    // The message has to repeat the rejected method name, so that the user sees which word was
    // wrong.
    EXPECT_NE(method.err.find("aes"), std::string::npos) << method.err;
}

TEST(CommandLine, HelpAndVersionSucceed)
{
    // No password option is given, so both commands must work without asking for one.
    const TCliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"encrypt", "decrypt", "lock", "unlock", "safe", "--password-env", "--method"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    const TCliResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // Checks the name before the version and leaves the number open, so a new release does not
    // break the test.
    EXPECT_EQ(version.out.rfind("sealwick-cli ", 0), 0u) << version.out;
}

TEST(CommandLine, OptionsMayFollowTheCommand)
{
    // The other tests put options before the command. The method named here is the one kSecretText
    // was made with.
    const TCliResult result = RunCli({"decrypt", "--password-env", "SW_PASSWORD", "-m", "blowfish"}, kSecretText);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "hello");
}

// Options begin with "-" only, also on Windows: every form of a name there,
// "/" first among them, is a file, an output after -o or a safe.
TEST(CommandLine, EveryFormOfANameIsANameNotAnOption)
{
    // Under the current folder, whose drive a rooted name is on; under wine
    // (where that drive is Z:, the Unix root) it is also its Unix name.
    TTempDir dir(std::filesystem::current_path());
    const CurrentFolder here(dir.Path());
    const std::string full = Utf8OfPath(dir.Path());
    const std::string folderName = Utf8OfPath(dir.Path().filename());
    // A name given to the program is folder + separator + number + stem + file. The stem is empty
    // except in the form that needs long names.
    struct TForm {
        const char* what;
        std::string folder;  // the test folder in this form
        char separator;
        std::string stem;  // put before each file's name
    };
    // A full POSIX path already starts with "/", so it serves as the rooted form unchanged. The
    // second form goes through the parent folder.
    std::vector<TForm> forms{
        {"rooted, forward slashes", full, '/', ""},
        {"up and back down", "../" + folderName, '/', ""},
    };
    std::filesystem::path actualFolder = dir.Path();
#if defined(_WIN32)
    // relative_path() drops the drive and the root: C:\a\b becomes a\b, then a/b, and the form
    // below puts the "/" in front.
    std::string rooted = Utf8OfPath(dir.Path().relative_path());
    std::replace(rooted.begin(), rooted.end(), '\\', '/');
    std::string slashed = full;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The 240 letters make the length certain: a folder name of at least 19 characters, a
    // separator, the number, the stem and "a.txt" give 19 + 1 + 1 + 240 + 5 = 266. The longest
    // single name, with "a.txt.locked", is 1 + 240 + 12 = 253, still within the 255 that Windows
    // file systems commonly allow.
    forms = {
        {"rooted, forward slashes", "/" + rooted, '/', ""},
        {"up and back down, backslashes", "..\\" + folderName, '\\', ""},
        {"drive and forward slashes", slashed, '/', ""},
        {"\\\\?\\ and longer than 260 characters", "\\\\?\\" + full, '\\', std::string(240, 'l')},
    };
    // The runtime reaches the long names only in that form too.
    actualFolder = PathOfUtf8("\\\\?\\" + full);
#endif
    int n = 0;
    for (const TForm& form : forms) {
        SCOPED_TRACE(form.what);
        // The forms share one folder, so the number gives each its own files: 1a.txt, then 2a.txt.
        // Without it, a later form could find what an earlier one left.
        const std::string prefix = std::to_string(++n) + form.stem;
        // `name` is what the program is given and `actual` is how the test reaches the same file.
        // A name the program took for something else shows up as a file missing there.
        const auto name = [&](const std::string& file) { return form.folder + form.separator + prefix + file; };
        const auto actual = [&](const std::string& file) { return actualFolder / PathOfUtf8(prefix + file); };
        // The unnamed stream closes at the end of the statement, so the data is on file before the
        // program starts. The text names the form, so one form's file cannot pass for another's.
        std::ofstream(actual("a.txt"), std::ios::binary) << "the data of " << form.what;

        const TCliResult locked = RunCli({"--password-env", "SW_PASSWORD", "-m", "des", "lock", name("a.txt")});
        EXPECT_EQ(locked.status, 0) << locked.err;
        EXPECT_TRUE(std::filesystem::exists(actual("a.txt.locked")));
        // The output goes to b.txt because a.txt may still be there; reading a.txt back would
        // prove nothing about unlocking.
        const TCliResult unlocked =
            RunCli({"--password-env", "SW_PASSWORD", "-m", "des", "unlock", "-o", name("b.txt"), name("a.txt.locked")});
        EXPECT_EQ(unlocked.status, 0) << unlocked.err;
        {
            // The block closes this stream before the removal below, since Windows does not
            // normally remove a file that is open.
            std::ifstream out(actual("b.txt"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), std::string("the data of ") + form.what);
        }

        const std::string safe = name("s.sfe");
        EXPECT_EQ(RunCli({"--password-env", "SW_PASSWORD", "safe", "create", safe}).status, 0);
        // The item name starts with "/" as well, so an argument that is not a file is checked too.
        EXPECT_EQ(RunCli({"--password-env", "SW_PASSWORD", "safe", "set", safe, "/item"}, "value").status, 0);
        const TCliResult shown = RunCli({"--password-env", "SW_PASSWORD", "safe", "show", safe, "/item"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        // Exactly the bytes that were set, with no line end added.
        EXPECT_EQ(shown.out, "value");
        // One by one: MinGW's runtime removes no long name by its folder.
        for (const char* file : {"a.txt", "a.txt.locked", "b.txt", "s.sfe"}) {
            std::error_code ignored;
            // A failed removal is not what this test checks, so it is ignored.
            std::filesystem::remove(actual(file), ignored);
        }
    }
}

}  // namespace
