// Opening a safe only under its own key: a safe of the earlier program waits
// for the user to confirm its check phrase once, and a near password opens
// no safe, so that no command rewrites a safe under the wrong key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "safe/LegacyCheck.h"
#include "safe/UserSettings.h"
#include "tests/support/Environment.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

constexpr char kOldLabel[] = "Old Safe Label!";
constexpr char kOldPhrase[] = "A legacy phrase of forty-four ASCII letters.";

std::string Section(const std::string& password, const std::string& name, const std::string& value)
{
    return "[" + encrypt_text(password, name, TMethod::Blowfish) +
           "]\r\nvalue=" + encrypt_text(password, value, TMethod::Blowfish) + "\r\n\r\n";
}

class SafeCheck : public testing::Test {
protected:
    TCliResult Run(const std::string& password, std::vector<std::string> args, const std::string& input = {})
    {
        args.insert(args.begin(), {"--password-env", "PW"});
        return RunCli(TCliRun{
            std::move(args), input, {{"PW", password}, {"NEW", "fresh"}, {"SEALWICK_SETTINGS", settings}}, false});
    }

    TTempDir dir;
    const std::string settings = dir / "config/settings.ini";
    const std::string safe = dir / "old.sfe";
    const std::string right = "Pa5s:wd!";
    const std::string oldSafe = Section(right, kOldLabel, kOldPhrase) + Section(right, "mail", "hunter2");
};

TEST_F(SafeCheck, AnEarlierProgramsSafeOpensOnceItsPhraseIsConfirmed)
{
    write_file(safe, oldSafe);

    // Not confirmed: nothing opens, nothing is written, and the message
    // shows the phrase and says how to confirm it.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"safe", "list", safe},
                                                    {"safe", "set", safe, "new"},
                                                    {"--new-password-env", "NEW", "safe", "passwd", safe}}) {
        const TCliResult refused = Run(right, command, "value");
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(std::string("\"") + kOldPhrase + "\""), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--confirm-check"), std::string::npos) << refused.err;
        EXPECT_EQ(read_file(safe), oldSafe);
        EXPECT_FALSE(std::filesystem::exists(settings));
    }

    const TCliResult confirmed = Run(right, {"--confirm-check", "safe", "list", safe});
    EXPECT_EQ(confirmed.status, 0) << confirmed.err;
    EXPECT_EQ(confirmed.out, "mail\n");
    EXPECT_EQ(ConfirmedLegacyCheck(TUserSettings(settings)), (TCheckTexts{kOldLabel, kOldPhrase}));

    // From then on without asking, and only under the right key.
    EXPECT_EQ(Run(right, {"safe", "show", safe, "mail"}).out, "hunter2");
    for (const std::string near : {"@a5s:wd!", "Pa5s:wd\"", "Qa5s:wd!"}) {
        SCOPED_TRACE(near);
        const TCliResult wrong = Run(near, {"--new-password-env", "NEW", "safe", "passwd", safe});
        EXPECT_EQ(wrong.status, 1);
        EXPECT_EQ(wrong.err, std::string("sealwick-cli: ") + kInvalidPasswordForThisSafe + "\n");
        EXPECT_EQ(read_file(safe), oldSafe);
    }

    // A change opens the locked file twice: unconfirmed, then under the
    // confirmed check, each time from what the file holds.
    const TCliResult changed = Run(right, {"safe", "set", safe, "mail"}, "changed");
    ASSERT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(Run(right, {"safe", "show", safe, "mail"}).out, "changed");
    EXPECT_EQ(Run(right, {"safe", "list", safe}).out, "mail\n");
}

// The way it was found: a near password listed a Sealwick safe's items
// garbled, and "safe passwd" under it lost them for good.
TEST_F(SafeCheck, ANearPasswordChangesNoSafeOfOurs)
{
    const std::string ours = dir / "ours.sfe";
    ASSERT_EQ(Run(right, {"safe", "create", ours}).status, 0);
    ASSERT_EQ(Run(right, {"safe", "set", ours, "mail"}, "hunter2").status, 0);
    const std::string bytes = read_file(ours);
    for (const std::string near : {"@a5s:wd!", "Pa5s:wd\"", "Pa5t:wd!"}) {
        SCOPED_TRACE(near);
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"--confirm-check", "safe", "list", ours},
              {"--new-password-env", "NEW", "--confirm-check", "safe", "passwd", ours},
              {"--confirm-check", "safe", "set", ours, "x"}}) {
            const TCliResult wrong = Run(near, command, "value");
            EXPECT_EQ(wrong.status, 1);
            EXPECT_EQ(wrong.err, std::string("sealwick-cli: ") + kInvalidPasswordForThisSafe + "\n");
        }
        EXPECT_EQ(read_file(ours), bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(settings));
}

TEST_F(SafeCheck, TheQuestionOnTheTerminalConfirmsOrRefuses)
{
    SKIP_WITHOUT_TERMINAL();
    write_file(safe, oldSafe);
    const std::vector<std::string> list = {"--password-env", "PW", "safe", "list", safe};
    std::string terminal;
    // RunCliOnTerminal passes the test's own environment on: the password
    // and the settings come from there.
    const std::string before = std::getenv("SEALWICK_SETTINGS") ? std::getenv("SEALWICK_SETTINGS") : "";
    set_environment("PW", right.c_str());
    set_environment("SEALWICK_SETTINGS", settings.c_str());
    struct Restore {
        std::string settings;
        ~Restore()
        {
            unset_environment("PW");
            set_environment("SEALWICK_SETTINGS", settings.c_str());
        }
    } restore{before};
    const TCliResult refused = RunCliOnTerminal(list, "", {{"[y/N] ", ""}}, terminal);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(terminal.find(kOldPhrase), std::string::npos) << terminal;
    EXPECT_FALSE(std::filesystem::exists(settings));

    const TCliResult opened = RunCliOnTerminal(list, "", {{"[y/N] ", "y"}}, terminal);
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "mail\n");
    EXPECT_EQ(ConfirmedLegacyCheck(TUserSettings(settings)), (TCheckTexts{kOldLabel, kOldPhrase}));
}

// The settings are read only for a safe of the earlier program: settings
// that cannot be read (here a folder in the file's place) keep no other
// safe closed, and for that safe they are the error.
TEST_F(SafeCheck, UnreadableSettingsStandInTheWayOfTheEarlierProgramsSafesOnly)
{
    std::filesystem::create_directories(settings);
    const std::string ours = dir / "ours.sfe";
    ASSERT_EQ(Run(right, {"safe", "create", ours}).status, 0);
    ASSERT_EQ(Run(right, {"safe", "set", ours, "mail"}, "hunter2").status, 0);
    EXPECT_EQ(Run(right, {"safe", "show", ours, "mail"}).out, "hunter2");

    write_file(safe, oldSafe);
    const TCliResult old = Run(right, {"--confirm-check", "safe", "list", safe});
    EXPECT_EQ(old.status, 1);
    EXPECT_NE(old.err.find(settings), std::string::npos) << old.err;
    EXPECT_EQ(read_file(safe), oldSafe);
}

}  // namespace
