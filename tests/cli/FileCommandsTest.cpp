// lock and unlock: FILE.locked and FILE.unlocked beside each FILE, the files
// of the window's file page.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

// The methods' names on the command line.
struct TCliMethod {
    const char* name;
    TMethod method;
};
// Ties each name given to the program to the engine's value, so that both can work on the same
// file with the same method.
constexpr TCliMethod kMethods[] = {{"blowfish", TMethod::Blowfish},
                                   {"des", TMethod::DES},
                                   {"3des", TMethod::TripleDES},
                                   {"rijndael", TMethod::Rijndael}};

// Runs one command over all the files in a single process, in the order given, which the test of
// going on after a failure relies on.
TCliResult RunOnFiles(const char* command, const char* method, const std::vector<std::string>& files)
{
    std::vector<std::string> args{"--password-env", "SW_PASSWORD", "-m", method, command};
    args.insert(args.end(), files.begin(), files.end());
    return RunCli(args);
}

TEST(FileCommands, LockAndUnlockRoundTripInEachMethodAndMatchTheEngine)
{
    TTempDir dir;
    const std::string plain = SampleBytes(1000);
    for (const TCliMethod& method : kMethods) {
        SCOPED_TRACE(method.name);
        // The methods share one folder, so each gets a file name of its own and cannot pick up
        // another's output.
        const std::string file = dir / (std::string("data-") + method.name);
        WriteFile(file, plain);

        const TCliResult locked = RunOnFiles("lock", method.name, {file});
        ASSERT_EQ(locked.status, 0) << locked.err;
        EXPECT_EQ(ReadFile(file), plain) << "the file read stays as it was";
        // Kept in memory because lock_file below writes to this same path.
        const std::string lockedBytes = ReadFile(file + ".locked");

        // The engine reads the program's file and writes the same one.
        unlock_file("secret", file + ".locked", method.method);
        EXPECT_EQ(ReadFile(file + ".locked.unlocked"), plain);
        lock_file("secret", file, method.method);
        // Comparing bytes works because locking the same content with the same password and method
        // gives the same file each time.
        EXPECT_EQ(ReadFile(file + ".locked"), lockedBytes);

        // Removes the engine's result; otherwise the last check could read that file and pass
        // although the program had written nothing.
        std::filesystem::remove(file + ".locked.unlocked");
        const TCliResult unlocked = RunOnFiles("unlock", method.name, {file + ".locked"});
        ASSERT_EQ(unlocked.status, 0) << unlocked.err;
        EXPECT_EQ(ReadFile(file + ".locked.unlocked"), plain);
        EXPECT_EQ(locked.out + unlocked.out, "");
    }
}

TEST(FileCommands, GoesOnAfterAFailureAndExitsOne)
{
    TTempDir dir;
    WriteFile(dir / "a", "first");
    WriteFile(dir / "b", "second");
    // The missing file stands between two good ones, so b.locked can exist only if the program
    // went on after the failure.
    const TCliResult locked = RunOnFiles("lock", "des", {dir / "a", dir / "missing", dir / "b"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.err,
              std::string("sealwick-cli: ") + kCannotOpenFile + (dir / "missing") + ": No such file or directory\n");
    EXPECT_TRUE(FileExists(dir / "a.locked"));
    EXPECT_TRUE(FileExists(dir / "b.locked"));
    EXPECT_FALSE(FileExists(dir / "missing.locked"));

    // A file that is no locked file fails alone and leaves no output.
    const TCliResult unlocked = RunOnFiles("unlock", "des", {dir / "a", dir / "a.locked"});
    // One failed file is enough for status 1, even though a.locked, named after it, is unlocked as
    // the last check shows.
    EXPECT_EQ(unlocked.status, 1);
    EXPECT_EQ(unlocked.err, std::string("sealwick-cli: ") + kInvalidFileFormat + "\n");
    EXPECT_FALSE(FileExists(dir / "a.unlocked"));
    EXPECT_EQ(ReadFile(dir / "a.locked.unlocked"), "first");
}

// A bar only where someone watches: a terminal on standard error, no -q,
// and a file large enough to wait for.
TEST(FileCommands, ProgressBarOnlyOnATerminalAndNotWhenQuiet)
{
    SKIP_WITHOUT_TERMINAL();
    TTempDir dir;
    const std::string big = dir / "big";
    // Six MiB is enough work for a bar to appear, while the few bytes of "small" are not.
    WriteFile(big, SampleBytes(6 * 1024 * 1024));
    WriteFile(dir / "small", "small");
    const std::map<std::string, std::string> env{{"SW_PASSWORD", "secret"}};

    // The last value asks for a terminal on standard error, which is where the bar is drawn.
    const TCliResult onTerminal = RunCli(TCliRun{{"--password-env", "SW_PASSWORD", "lock", big}, "", env, true});
    EXPECT_EQ(onTerminal.status, 0) << onTerminal.err;
    EXPECT_NE(onTerminal.err.find("100%"), std::string::npos) << onTerminal.err;
    EXPECT_NE(onTerminal.err.find("[#"), std::string::npos);

    // Each run lacks just one of the conditions for a bar: the first is quiet, the second has no
    // terminal, the third has a small file. An empty standard error therefore shows that each
    // condition counts by itself.
    for (const TCliRun& run : {TCliRun{{"--password-env", "SW_PASSWORD", "-q", "lock", big}, "", env, true},
                               TCliRun{{"--password-env", "SW_PASSWORD", "lock", big}, "", env, false},
                               TCliRun{{"--password-env", "SW_PASSWORD", "lock", dir / "small"}, "", env, true}}) {
        const TCliResult quiet = RunCli(run);
        EXPECT_EQ(quiet.status, 0) << quiet.err;
        EXPECT_EQ(quiet.err, "");
    }
}

}  // namespace
