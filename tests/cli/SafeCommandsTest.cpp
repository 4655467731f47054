// The safe commands: a safe edited here is a safe of the window's safe page,
// and a command that fails leaves the safe file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

// Drives the safe subcommands through RunCli on safes in a temporary directory of each test, and
// checks the exit status, both outputs and the file left behind. Nothing but the file carries over
// from one command to the next, so the order of calls matters: a safe is created before it is set,
// and after passwd it must be read with the new password's variable. Passwords reach the commands
// by the name of an environment variable in this map, except in the terminal test, where they are
// typed.
const std::map<std::string, std::string> kEnv{{"SW_PASSWORD", "secret"}, {"NEW_PASSWORD", "fresh"}, {"OTHER", "other"}};

// Puts the global options and the word "safe" in front, so args begin after it: Safe("des",
// {"list", p}) runs "--password-env SW_PASSWORD -m des safe list p". args is taken by value, so a
// caller's vector is not changed by the insert.
TCliResult Safe(const std::string& method, std::vector<std::string> args, std::string input = {},
                const std::string& passwordVariable = "SW_PASSWORD")
{
    args.insert(args.begin(), {"--password-env", passwordVariable, "-m", method, "safe"});
    return RunCli(TCliRun{std::move(args), std::move(input), kEnv, false});
}

void ExpectSuccess(const TCliResult& result)
{
    // EXPECT does not end the test, so later checks still run after a failure; the command's error
    // text is shown with it.
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(SafeCommands, EveryCommandRoundTripsInEachMethod)
{
    // Mixes a lone LF with a CRLF and ends without a line end, so a command that evens out or adds
    // line ends fails the comparison. The Japanese characters have no place in Windows-1252, while
    // the others do.
    const std::string mailValue = "line one\nGrüße, € und 日本\r\nlast line";
    for (const char* method : {"blowfish", "des", "3des", "rijndael"}) {
        SCOPED_TRACE(method);
        TTempDir dir;
        const std::string safe = dir / "my.sfe";
        ExpectSuccess(Safe(method, {"create", safe}));
        EXPECT_EQ(Safe(method, {"list", safe}).out, "");
        ExpectSuccess(Safe(method, {"set", safe, "mail"}, "to be replaced"));
        ExpectSuccess(Safe(method, {"set", safe, "Bank ünd €"}, "1234"));
        // Set again after another item has been added: were the old entry dropped and a new one
        // appended, list would name "Bank ünd €" first.
        ExpectSuccess(Safe(method, {"set", safe, "mail"}, mailValue));
        EXPECT_EQ(Safe(method, {"list", safe}).out, "mail\nBank ünd €\n") << "file order, replaced in place";
        EXPECT_EQ(Safe(method, {"show", safe, "mail"}).out, mailValue) << "line ends kept, none added";

        ExpectSuccess(Safe(method, {"remove", safe, "mail"}));
        EXPECT_EQ(Safe(method, {"list", safe}).out, "Bank ünd €\n");

        // The value must still be readable afterwards under the new password, which the next show
        // proves.
        ExpectSuccess(Safe(method, {"--new-password-env", "NEW_PASSWORD", "passwd", safe}));
        EXPECT_EQ(Safe(method, {"show", safe, "Bank ünd €"}, "", "NEW_PASSWORD").out, "1234");
        // The refusal of the old password is asserted for blowfish, des and 3des; for rijndael
        // this test claims nothing about it.
        if (std::string(method) != "rijndael") {
            const TCliResult old = Safe(method, {"list", safe});
            EXPECT_EQ(old.status, 1);
            EXPECT_EQ(old.err, std::string("sealwick-cli: ") + kInvalidPasswordForThisSafe + "\n");
        }
    }
}

// Names and values reach the safe through the text codec, as the window's
// controls send them.
TEST(SafeCommands, SafesAreThoseOfTheSafeFileInBothDirections)
{
    TTempDir dir;
    const std::string made = dir / "made-here.sfe";
    ExpectSuccess(Safe("3des", {"create", made}));
    ExpectSuccess(Safe("3des", {"set", made, "Grüße"}, "€ 5\r\n日本"));
    std::optional<TSafeFile> opened;
    // ASSERT ends the test here if the safe does not open, because the next lines dereference the
    // optional.
    ASSERT_EQ(TSafeFile::Open(made, TMethod::TripleDES, "secret", opened), TSafeFile::OpenResult::Opened);
    ASSERT_EQ(opened->Names(), std::vector<std::string>{text_to_bytes("Grüße")});
    EXPECT_EQ(opened->Show(text_to_bytes("Grüße")), text_to_bytes("€ 5\r\n日本"));

    // The other direction: TSafeFile makes the safe and the commands read it. TSafeFile is given
    // codec bytes, the password included, while the command line and the environment carry the
    // plain text.
    const std::string madeThere = dir / "made-there.sfe";
    TSafeFile created = TSafeFile::Create(madeThere, TMethod::DES, text_to_bytes("pässwörd"));
    created.Store(text_to_bytes("Kennwort ä"), text_to_bytes("Wert ß"));
    // The command reads the file, so the item must be saved before it runs.
    created.Save();
    // Goes past Safe(), whose environment has no variable for this password.
    const TCliResult listed = RunCli(
        TCliRun{{"--password-env", "PW", "-m", "des", "safe", "list", madeThere}, "", {{"PW", "pässwörd"}}, false});
    ExpectSuccess(listed);
    EXPECT_EQ(listed.out, "Kennwort ä\n");
    const TCliResult shown =
        RunCli(TCliRun{{"--password-env", "PW", "-m", "des", "safe", "show", madeThere, "Kennwort ä"},
                       "",
                       {{"PW", "pässwörd"}},
                       false});
    EXPECT_EQ(shown.out, "Wert ß");
}

TEST(SafeCommands, CreateReplacesAnExistingFileOnlyWithForce)
{
    TTempDir dir;
    const std::string path = dir / "taken.sfe";
    // Not a safe at all, so the forced create below cannot depend on being able to read what it
    // replaces.
    WriteFile(path, "keep me");
    const TCliResult refused = Safe("blowfish", {"create", path});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "sealwick-cli: File " + path + " already exists (--force replaces it)\n");
    EXPECT_EQ(ReadFile(path), "keep me");

    ExpectSuccess(Safe("blowfish", {"create", "--force", path}));
    // Listing without an error and without names shows that the old text gave way to a valid,
    // empty safe.
    const TCliResult listed = Safe("blowfish", {"list", path});
    ExpectSuccess(listed);
    EXPECT_EQ(listed.out, "");
}

TEST(SafeCommands, FailedCommandsSaySoAndLeaveTheFileAsItWas)
{
    TTempDir dir;
    const std::string safe = dir / "one.sfe";
    ExpectSuccess(Safe("blowfish", {"create", safe}));
    ExpectSuccess(Safe("blowfish", {"set", safe, "item"}, "value"));
    // Taken once after the set-up. The cases share this safe, and since each must leave these
    // bytes, their order does not matter.
    const std::string before = ReadFile(safe);

    struct TCase {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::string message;
        // Comes last so that a row can leave it out and get the right password.
        const char* passwordVariable = "SW_PASSWORD";
    } cases[] = {
        {"show a missing name", {"show", safe, "nope"}, "", "The safe holds no item named \"nope\""},
        {"remove a missing name", {"remove", safe, "nope"}, "", "The safe holds no item named \"nope\""},
        {"wrong password", {"set", safe, "item"}, "new", kInvalidPasswordForThisSafe, "OTHER"},
        {"value not UTF-8", {"set", safe, "item"}, "caf\xe9", "The value is not valid UTF-8 text"},
        {"name not UTF-8", {"set", safe, "caf\xe9"}, "x", "The item name is not valid UTF-8 text"},
        {"empty new password", {"--new-password-env", "EMPTY", "passwd", safe}, "", kPleaseProvideAPassword},
        {"new password unset",
         {"--new-password-env", "UNSET", "passwd", safe},
         "",
         "The environment variable UNSET is not set"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "name not UTF-8" && !CommandLineCarriesBytes())
            continue;  // a Windows command line holds only text
        // Built without Safe() because the environment differs. No -m is given, yet the blowfish
        // safe opens: the missing-name cases get as far as looking for the item.
        std::vector<std::string> args{"--password-env", c.passwordVariable, "safe"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::map<std::string, std::string> env = kEnv;
        // A variable that is set but empty gives another error than UNSET, which is left out of
        // the map.
        env["EMPTY"] = "";
        const TCliResult result = RunCli(TCliRun{args, c.input, env, false});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadFile(safe), before);
    }
    // The empty braces are the end iterator, so this counts the directory's entries, and one.sfe
    // is the one expected.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir / ""), {});
    EXPECT_EQ(entries, 1) << "no temporary file stays behind";
}

TEST(SafeCommands, SafeThatDoesNotOpenIsReportedAndLeftAlone)
{
    TTempDir dir;
    const TCliResult missing = Safe("blowfish", {"list", dir / "missing.sfe"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, std::string("sealwick-cli: ") + kCannotOpenFile + (dir / "missing.sfe") +
                               ": No such file or directory\n");
    EXPECT_FALSE(FileExists(dir / "missing.sfe"));

    // The validation section is found, but its value is not the phrase.
    const std::string safe = dir / "tampered.sfe";
    ExpectSuccess(Safe("blowfish", {"create", safe}));
    std::string bytes = ReadFile(safe);
    // "value=" is six characters long, so valueAt is the first character after it. The replacement
    // stops before the CRLF and the line structure stays whole. The new value is encrypted under
    // the right password, so it is the decrypted text that differs.
    const std::size_t valueAt = bytes.find("value=") + 6;
    bytes.replace(valueAt, bytes.find("\r\n", valueAt) - valueAt,
                  encrypt_text("secret", "not the phrase", TMethod::Blowfish));
    WriteFile(safe, bytes);
    const TCliResult tampered = Safe("blowfish", {"set", safe, "x"}, "y");
    EXPECT_EQ(tampered.status, 1);
    EXPECT_EQ(tampered.err, std::string("sealwick-cli: ") + kInvalidPasswordForThisSafe + "\n");
    EXPECT_EQ(ReadFile(safe), bytes);

    const TCliResult otherMethod = Safe("des", {"list", safe});
    EXPECT_EQ(otherMethod.status, 1);
    EXPECT_EQ(otherMethod.err, std::string("sealwick-cli: ") + kInvalidPasswordForThisSafe + "\n");
}

#if defined(_WIN32)
TEST(SafeCommands, LinksAndFifosArePosix)
{
    GTEST_SKIP() << "symbolic links need a privilege on Windows and wine makes none; FIFOs and /dev/null are POSIX";
}
#else
TEST(SafeCommands, ASafeBehindALinkIsSavedWhereTheLinkLeads)
{
    TTempDir dir;
    const std::string real = dir / "real.sfe";
    const std::string link = dir / "link.sfe";
    ExpectSuccess(Safe("blowfish", {"create", real}));
    // A relative target is resolved from the link's own directory, not from the working directory.
    std::filesystem::create_symlink("real.sfe", link);
    ExpectSuccess(Safe("blowfish", {"set", link, "mail"}, "value"));
    ExpectSuccess(Safe("blowfish", {"set", link, "bank"}, "1234"));
    ExpectSuccess(Safe("blowfish", {"remove", link, "bank"}));
    ExpectSuccess(Safe("blowfish", {"--new-password-env", "NEW_PASSWORD", "passwd", link}));
    // A save that renamed a new file over the given path would turn the link into a regular file
    // and leave real.sfe without the changes.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    // Read by its real name, the safe shows all the changes at once: mail is there, bank is gone
    // and the new password opens it.
    EXPECT_EQ(Safe("blowfish", {"list", real}, "", "NEW_PASSWORD").out, "mail\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 2);
}

TEST(SafeCommands, ASafePathThatIsNoRegularFileIsRefusedAtOnce)
{
    TTempDir dir;
    const std::string fifo = dir / "fifo.sfe";
    // Opening a FIFO for reading normally waits for a writer, so a command that opened it before
    // checking its kind could hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null")}) {
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"list", path}, {"show", path, "x"}, {"set", path, "x"}, {"remove", path, "x"}, {"passwd", path}}) {
            SCOPED_TRACE(path + " " + args.front());
            std::vector<std::string> full = args;
            // passwd gets its new password here, so the refusal is about the path and not about a
            // missing password.
            if (args.front() == "passwd")
                full.insert(full.begin(), {"--new-password-env", "NEW_PASSWORD"});
            const TCliResult result = Safe("blowfish", full, "value");
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, std::string("sealwick-cli: ") + kCannotOpenFile + path + ": not a regular file\n");
        }
    }
}
#endif

// On a terminal the value is asked for like a password: no echo, one line,
// no line end kept (it was echoed and stored as "hunter2\n", which then
// exported as Notes); from a pipe every byte is kept, line ends included.
TEST(SafeCommands, SetAsksForTheValueOnATerminalWithoutEcho)
{
    SKIP_WITHOUT_TERMINAL();
    TTempDir dir;
    const std::string safe = dir / "s.sfe";
    ExpectSuccess(Safe("blowfish", {"create", safe}));
    std::string terminal;
    // Each pair is a prompt and the answer typed to it. The name ends in a real line feed, which
    // the prompt must show as a backslash and an n, so that it stays on one line.
    const TCliResult typed = RunCliOnTerminalInput(
        {"safe", "set", safe, "mail\n"}, {{"Password: ", "secret"}, {"Value of mail\\n: ", "hunter2"}}, terminal);
    ASSERT_EQ(typed.status, 0) << typed.err;
    EXPECT_NE(terminal.find("Value of mail\\n: "), std::string::npos) << terminal;
    // The prompt was found in the terminal's text, so the missing value means no echo, not an
    // empty capture.
    EXPECT_EQ(terminal.find("hunter2"), std::string::npos) << "echoed: " << terminal;
    EXPECT_EQ(Safe("blowfish", {"show", safe, "mail\n"}).out, "hunter2");

    ExpectSuccess(Safe("blowfish", {"set", safe, "piped"}, "two\nlines\n"));
    EXPECT_EQ(Safe("blowfish", {"show", safe, "piped"}).out, "two\nlines\n");
}

}  // namespace
