// What an output may take the place of: only a regular file that is not the
// input. An output that is the input is refused before anything is read; a
// device or FIFO named by -o is written into, and one that a file's own
// output would replace is refused; neither is ever replaced by a file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#if !defined(_WIN32)
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#if !defined(_WIN32)
#include "tests/support/ProcessKit.h"
#include "tests/support/TestFolder.h"
#endif

using namespace sealwick;

namespace {

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Refused(const std::string& name, const std::string& reason)
{
    return "sealwick-cli: " + std::string(kCannotCreateFile) + name + ": " + reason + "\n";
}

// Another name for the file `target` in its folder `dir`, made the way
// `kind` says; empty where the system has no such name.
struct TAlias {
    const char* kind;
    std::function<std::string(TTempDir& dir, const std::string& target)> make;
};

const TAlias kAliases[] = {
    {"its own name", [](TTempDir& dir, const std::string& target) { return dir / target; }},
    {"another spelling",
     [](TTempDir& dir, const std::string& target) {
         std::filesystem::create_directories(dir / "sub");
         return dir / ("sub/../" + target);
     }},
    {"a hard link",
     [](TTempDir& dir, const std::string& target) {
         std::filesystem::create_hard_link(dir / target, dir / ("hard-" + target));
         return dir / ("hard-" + target);
     }},
#if defined(_WIN32)
    {"another letter case",
     [](TTempDir& dir, const std::string& target) {
         std::string upper = target;
         std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
         return dir / upper;
     }},
#else
    {"a symbolic link",
     [](TTempDir& dir, const std::string& target) {
         std::filesystem::create_symlink(target, dir / ("link-" + target));
         return dir / ("link-" + target);
     }},
#endif
};

}  // namespace

// As cp refuses `cp a a`: the only copy is never turned into its own
// encryption, or into garbage by a wrong password, whatever name -o gives it.
TEST(Outputs, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsRead)
{
    for (const TAlias& alias : kAliases) {
        SCOPED_TRACE(alias.kind);
        TTempDir dir;
        const std::string plain = SampleBytes(3000);
        WriteFile(dir / "a", plain);
        WriteFile(dir / "b", plain);
        ASSERT_EQ(RunCli({"--password-env", "SW_PASSWORD", "lock", dir / "b"}).status, 0);
        std::filesystem::remove(dir / "b");
        const std::string locked = ReadFile(dir / "b.locked");

        const std::string lockTo = alias.make(dir, "a");
        const std::string unlockTo = alias.make(dir, "b.locked");
        const std::vector<std::string> before = Entries(dir / "");

        const TCliResult lock = RunCli({"--password-env", "SW_PASSWORD", "lock", "-o", lockTo, dir / "a"});
        EXPECT_EQ(lock.status, 1);
        EXPECT_EQ(lock.err, Refused(lockTo, kOutputIsInput));
        const TCliResult unlock = RunCli(TCliRun{
            {"--password-env", "WRONG", "unlock", "-o", unlockTo, dir / "b.locked"}, "", {{"WRONG", "wrong"}}, false});
        EXPECT_EQ(unlock.status, 1);
        EXPECT_EQ(unlock.err, Refused(unlockTo, kOutputIsInput));

        EXPECT_EQ(ReadFile(dir / "a"), plain);
        EXPECT_EQ(ReadFile(dir / "b.locked"), locked);
        EXPECT_EQ(Entries(dir / ""), before) << "nothing written beside them";
    }
}

#if !defined(_WIN32)

namespace {

bool IsCharacterDevice(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

bool IsFifo(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Everything written into the FIFO `name` by one writer.
std::future<std::string> ReadFifo(const std::string& name)
{
    return std::async(std::launch::async, [name] { return read_file(name); });
}

}  // namespace

// The null device takes the output for root (who could replace it) and for
// an ordinary user (who could make no file beside it) alike. Root is given
// a null device of its own in the test's folder, so that a fault never
// costs the system its /dev/null.
TEST(Outputs, TheNullDeviceTakesTheOutputForRootAndForAUser)
{
    TestFolder dir;
    write_file(dir / "x", SampleBytes(5000));
    ASSERT_EQ(RunCli({"--password-env", "SW_PASSWORD", "lock", dir / "x"}).status, 0);
    std::string rootsNull = dir / "null";
    if (::geteuid() != 0 || ::mknod(rootsNull.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        rootsNull.clear();
    for (const bool ordinaryUser : {false, true}) {
        SCOPED_TRACE(ordinaryUser ? "as an ordinary user" : "as this user");
        const std::string null = ordinaryUser || ::geteuid() != 0 ? "/dev/null" : rootsNull;
        if (null.empty())
            continue;  // root cannot make a device here
        for (const std::string command : {"lock", "unlock"}) {
            const std::string input = command == "lock" ? dir / "x" : dir / "x.locked";
            TProgram run({SEALWICK_CLI_PATH, "--password-env", "SW_PASSWORD", command, "-o", null, input},
                         {"SW_PASSWORD=secret"}, ordinaryUser);
            const std::string errors = run.Errors();
            if (ordinaryUser && WEXITSTATUS(run.Wait()) == kCannotDropRoot)
                GTEST_SKIP() << "cannot become an ordinary user";
            EXPECT_EQ(run.Wait(), 0) << command << ": " << errors;
            EXPECT_TRUE(IsCharacterDevice(null)) << null;
        }
    }
    EXPECT_EQ(read_file(dir / "null"), "") << "nothing was written in its place";
}

TEST(Outputs, AFifoNamedByOutputIsWrittenIntoAndStaysAFifo)
{
    TestFolder dir;
    const std::string plain = SampleBytes(200000);  // more than a pipe holds
    write_file(dir / "x", plain);
    ASSERT_EQ(RunCli({"--password-env", "SW_PASSWORD", "lock", dir / "x"}).status, 0);
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::future<std::string> got = ReadFifo(fifo);
    const TCliResult unlock = RunCli({"--password-env", "SW_PASSWORD", "unlock", "-o", fifo, dir / "x.locked"});
    EXPECT_EQ(unlock.status, 0) << unlock.err;
    EXPECT_TRUE(got.get() == plain);

    got = ReadFifo(fifo);
    const TCliResult lock = RunCli({"--password-env", "SW_PASSWORD", "lock", "-o", fifo, dir / "x"});
    EXPECT_EQ(lock.status, 0) << lock.err;
    EXPECT_TRUE(got.get() == read_file(dir / "x.locked"));
    EXPECT_TRUE(IsFifo(fifo));
}

// A file's own output beside it (FILE.locked) that is a FIFO is never
// replaced: that file fails with the reason, the others go on.
TEST(Outputs, AFifoInTheWayOfAFilesOwnOutputIsRefused)
{
    TestFolder dir;
    write_file(dir / "a", "first");
    write_file(dir / "b", "second");
    const std::string fifo = dir / "a.locked";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const TCliResult lock = RunCli({"--password-env", "SW_PASSWORD", "lock", dir / "a", dir / "b"});
    EXPECT_EQ(lock.status, 1);
    EXPECT_EQ(lock.err, Refused(fifo, kNotReplacedNotRegular));
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_TRUE(FileExists(dir / "b.locked"));
}

// A device that takes no bytes fails as a full disk does; nothing is left.
TEST(Outputs, ADeviceThatRefusesTheBytesFailsClearly)
{
    if (!IsCharacterDevice("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TestFolder dir;
    write_file(dir / "x", SampleBytes(100));
    const TCliResult lock = RunCli({"--password-env", "SW_PASSWORD", "lock", "-o", "/dev/full", dir / "x"});
    EXPECT_EQ(lock.status, 1);
    EXPECT_EQ(lock.err, Refused("/dev/full", "No space left on device"));
    EXPECT_TRUE(IsCharacterDevice("/dev/full"));
}

#endif
