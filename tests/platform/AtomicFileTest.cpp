#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "tests/support/TestFolder.h"

namespace {

using Names = std::vector<std::string>;

std::string createErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFCreateError& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

unsigned modeOf(const std::string& name)
{
    struct stat st{};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, CommitPutsTheWholeFileInPlace)
{
    TestFolder dir;
    const std::string target = dir / "out.locked";
    write_file(target, "old content that is longer");
    {
        TAtomicFile file(target, "out.locked");
        file.Stream().Write("new", 3);
        EXPECT_EQ(read_file(target), "old content that is longer") << "untouched until the commit";
#if defined(__linux__)
        EXPECT_EQ(dir.entries(), Names{"out.locked"}) << "the new file has no name until the commit";
#endif
        file.Commit();
        EXPECT_NE(file.TemporaryName(), target);
        EXPECT_EQ(std::filesystem::path(file.TemporaryName()).parent_path(), dir.path())
            << "the new file was named beside the target, so the rename stays on one disk";
    }
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(dir.entries(), Names{"out.locked"});
}

TEST(AtomicFile, UncommittedLeavesNoTraceAndTheOldFileIntact)
{
    TestFolder dir;
    const std::string target = dir / "out";
    {
        TAtomicFile file(target, target);
        file.Stream().Write("partial", 7);
    }
    EXPECT_EQ(dir.entries(), Names{}) << "no new file, no temporary file";

    write_file(target, "old");
    {
        TAtomicFile file(target, target);
        file.Stream().Write("partial", 7);
    }
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(dir.entries(), Names{"out"});
}

#if defined(__linux__)
// A process killed in the middle of writing (no destructor runs) leaves no
// half-written file behind: the new file has no name until the commit.
TEST(AtomicFile, AKilledWriterLeavesNothingBehind)
{
    TestFolder dir;
    const std::string target = dir / "out";
    write_file(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TAtomicFile file(target, target);
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 4; ++i) file.Stream().Write(chunk.data(), chunk.size());
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(dir.entries(), Names{"out"});
}
#endif

// Each failure of the disk raises the user's name for the file, never the
// temporary one, and leaves the old file as it was and no temporary behind.
TEST(AtomicFile, DiskFailuresNameTheTargetAndKeepTheOldFile)
{
    struct Case {
        const char* what;
        TFileFaultHook hook;
    };
    const std::vector<Case> cases = {
        {"write error", DiskFaults::failing(TFileOp::Write, EIO)},
        {"disk full in the middle of a write", DiskFaults::fullAfter(4)},
        {"flush error", DiskFaults::failing(TFileOp::Flush, EIO)},
        {"rename error", DiskFaults::failing(TFileOp::Rename, EXDEV)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        const std::string target = dir / "out.unlocked";
        write_file(target, "old");
        const std::string message = createErrorOf([&] {
            TAtomicFile file(target, "shown name");
            DiskFaults faults(c.hook);
            file.Stream().Write("new content", 11);
            file.Commit();
        });
        EXPECT_EQ(message, "Cannot create file shown name");
        EXPECT_EQ(read_file(target), "old");
        EXPECT_EQ(dir.entries(), Names{"out.unlocked"});
    }
}

TEST(AtomicFile, TargetsThatCannotBeWrittenFailBeforeAnyWork)
{
    TestFolder dir;
    write_file(dir / "plain", "x");
    std::filesystem::create_directory(dir / "folder");
    for (const std::string& target : {dir / "plain/out", dir / "missing/out", dir / "folder"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(createErrorOf([&] { TAtomicFile file(target, target); }), "Cannot create file " + target);
    }
    EXPECT_EQ(dir.entries(), (Names{"folder", "plain"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

TEST(AtomicFile, PermissionsOfNewAndReplacedFiles)
{
    TestFolder dir;
    const std::string fresh = dir / "fresh";
    {
        TAtomicFile file(fresh, fresh, 0600);
        file.Commit();
    }
    EXPECT_EQ(modeOf(fresh), 0600u);

    const std::string existing = dir / "existing";
    write_file(existing, "old");
    ::chmod(existing.c_str(), 0640);
    {
        TAtomicFile file(existing, existing, 0600);
        file.Stream().Write("new", 3);
        file.Commit();
    }
    EXPECT_EQ(modeOf(existing), 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(read_file(existing), "new");
}

TEST(AtomicFile, LongestValidNameStillWorks)
{
    TestFolder dir;
    const std::string target = dir / std::string(255, 'n');
    {
        TAtomicFile file(target, target);
        file.Stream().Write("x", 1);
        file.Commit();
    }
    EXPECT_EQ(read_file(target), "x");
    EXPECT_EQ(dir.entries().size(), 1u);
}
