// Names reach a person's terminal escaped, never as raw control characters
// (a name could clear the screen or forge a line); scripts get them as they
// are, one a line or, with -0, each ended by a zero byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliRunner.h"

#include "platform/FileQueries.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

TCliResult Safe(std::vector<std::string> args, std::string input = {}, bool onTerminal = false)
{
    args.insert(args.begin(), {"--password-env", "PW", "safe"});
    TCliRun run{std::move(args), std::move(input), {{"PW", "secret"}}, false};
    run.stdoutTerminal = onTerminal;
    return RunCli(run);
}

struct TName {
    std::string raw;
    std::string shown;
};
const std::vector<TName> kNames = {
    {"two\nlines", "two\\nlines"},
    {"\x1b[2J\x1b]0;owned\a", "\\x1b[2J\\x1b]0;owned\\a"},
    {"back\rspace\ttab\x7f", "back\\rspace\\ttab\\x7f"},
    {"C1 \xc2\x9b"
     "31m",
     "C1 \\u009b31m"},
    // (A backslash separates folders on Windows and stays as it is there.)
    {"a\\b", sealwick::BackslashSeparatesFolders() ? "a\\b" : "a\\\\b"},
    {"Grüße € 日本", "Grüße € 日本"},
};

}  // namespace

TEST(NamesOnTerminal, ListEscapesOnATerminalAndGivesScriptsTheNamesAsTheyAre)
{
    SKIP_WITHOUT_TERMINAL();
    TTempDir dir;
    const std::string safe = dir / "names.sfe";
    ASSERT_EQ(Safe({"create", safe}).status, 0);
    for (const TName& name : kNames)
        ASSERT_EQ(Safe({"set", safe, name.raw}, "v").status, 0);

    std::string shown, piped, zeroEnded;
    for (const TName& name : kNames) {
        shown += name.shown + "\r\n";  // the terminal ends a line with CR LF
        piped += name.raw + "\n";
        zeroEnded += name.raw + std::string(1, '\0');
    }
    const TCliResult onTerminal = Safe({"list", safe}, "", true);
    EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
    EXPECT_EQ(onTerminal.out, shown);
    EXPECT_EQ(Safe({"list", safe}).out, piped);
    EXPECT_EQ(Safe({"list", "-0", safe}).out, zeroEnded);
    // Asked for on a terminal too: the names as they are (the terminal puts
    // its CR before a line feed).
    std::string zeroEndedOnTerminal;
    for (const char c : zeroEnded)
        zeroEndedOnTerminal += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(Safe({"list", "--null", safe}, "", true).out, zeroEndedOnTerminal);
}

TEST(NamesOnTerminal, MessagesThatRepeatANameEscapeIt)
{
    TTempDir dir;
    const std::string safe = dir / "names.sfe";
    ASSERT_EQ(Safe({"create", safe}).status, 0);
    for (const TName& name : kNames) {
        SCOPED_TRACE(name.shown);
        const TCliResult shown = Safe({"show", safe, name.raw});
        EXPECT_EQ(shown.status, 1);
        EXPECT_EQ(shown.err, "sealwick-cli: The safe holds no item named \"" + name.shown + "\"\n");
    }
    const std::string file = dir / "report\n\x1b[1Aforged";
    const TCliResult locked = RunCli({"--password-env", "SW_PASSWORD", "-q", "lock", file});
    EXPECT_EQ(locked.status, 1);
    // (Windows refuses such a name as invalid; elsewhere it is not found.)
    const std::string shownFile =
        std::string("sealwick-cli: ") + kCannotOpenFile + (dir / "report\\n\\x1b[1Aforged") + ": ";
    EXPECT_EQ(locked.err.substr(0, shownFile.size()), shownFile);
}
