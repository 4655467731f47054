/*
 * Exercises TAtomicFile against real files in a TestFolder. A test usually opens the writer on a
 * target, writes through Stream() and calls Commit(), then compares the target's content and the
 * folder listing with what they should be. The listing matters as much as the content, because a
 * leftover temporary file shows only there. Leaving the scope without a commit, dying halfway or
 * hitting a disk error must keep the old file. Failures are checked by their message, which is
 * built from the second constructor argument and not from the path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Stream.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Names = std::vector<std::string>;

// Turns an expected failure into text that a test can compare whole. A run without an error gives
// a marker that no expected message equals, so a missing failure shows up as a mismatch.
// Exceptions other than EFCreateError pass through and fail the test in GoogleTest.
std::string createErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFCreateError& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

// The mask 07777 keeps the permission, set-ID and sticky bits and drops the file type. Marked
// maybe_unused because the tests that call it are compiled out on Windows.
[[maybe_unused]] unsigned modeOf(const std::string& name)
{
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, CommitPutsTheWholeFileInPlace)
{
    TestFolder dir;
    const std::string target = dir / "out.locked";
    // The old text has 26 bytes and the new one 3, so a write over the old file without truncation
    // would leave a tail that the final comparison catches.
    write_file(target, "old content that is longer");
    {
        TAtomicFile file(target, "out.locked");
        file.Stream().Write("new", 3);
        EXPECT_EQ(read_file(target), "old content that is longer") << "untouched until the commit";
#if defined(__linux__)
        EXPECT_EQ(dir.entries(), Names{"out.locked"}) << "the new file has no name until the commit";
#endif
        file.Commit();
        // Asked after the commit, since on Linux the new file gets a name only there.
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
        // The block ends without Commit(), so the destructor has to discard the seven bytes. This
        // is tried first with no target there and then with an old one.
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
    // The child writes 4 MiB in chunks of 1 << 20 bytes and then kills itself between the last
    // write and any commit. SIGKILL can be neither caught nor ignored, so the child never gets to
    // the checks below.
    if (child == 0) {
        TAtomicFile file(target, target);
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 4; ++i)
            file.Stream().Write(chunk.data(), chunk.size());
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child died by a signal; after an ordinary exit the checks below would
    // say nothing about a killed writer.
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
        const char* reason;  // the system's, after the name
    };
    // Each reason is the system's text for the errno injected beside it. The limit of 4 lies below
    // the 11 bytes written, so that failure falls inside the write.
    const std::vector<Case> cases = {
        {"write error", DiskFaults::failing(TFileOp::Write, EIO), "Input/output error"},
        {"disk full in the middle of a write", DiskFaults::fullAfter(4), "No space left on device"},
        {"flush error", DiskFaults::failing(TFileOp::Flush, EIO), "Input/output error"},
        {"rename error", DiskFaults::failing(TFileOp::Rename, EXDEV), "Invalid cross-device link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder dir;
        const std::string target = dir / "out.unlocked";
        write_file(target, "old");
        // The lambda spans both the write and the commit, so a case passes whichever of the two
        // raises the error.
        const std::string message = createErrorOf([&] {
            TAtomicFile file(target, "shown name");
            // Declared after the writer for two reasons: creating the new file is not hit by the
            // fault, and when the exception unwinds, this object is destroyed first, before the
            // writer's destructor cleans up.
            DiskFaults faults(c.hook);
            file.Stream().Write("new content", 11);
            file.Commit();
        });
        EXPECT_EQ(message, std::string(std::string(kCannotCreateFile) + "shown name: ") + c.reason);
        EXPECT_EQ(read_file(target), "old");
        EXPECT_EQ(dir.entries(), Names{"out.unlocked"});
    }
}

// Windows replaces no file that is open, and other programs open a file for
// a moment all the time (one waiting for the file lock, a virus scanner): a
// save waits for a reader that lets go soon.
TEST(AtomicFile, AReaderThatLetsGoSoonDoesNotFailTheSave)
{
    TestFolder dir;
    const std::string target = dir / "my.sfe";
    write_file(target, "old");
    // Held by pointer so that the other thread can close it while the commit is running.
    auto reader = std::make_unique<TFileStream>(target, TFileMode::OpenRead);
    TAtomicFile file(target, "my.sfe");
    file.Stream().Write("new", 3);
    // Closes the reader 200 ms from now, by when Commit() should be under way on this thread. The
    // future is declared after the reader, and one from std::async waits in its destructor, so the
    // thread is done with the reader before it goes away even if the commit throws.
    auto letGo = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        reader.reset();
    });
    file.Commit();
    letGo.get();
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(dir.entries(), Names{"my.sfe"});
}

// A read-only file is refused for root as well, who may write anything; a
// device or FIFO is never replaced by a regular file.
TEST(AtomicFile, TargetsThatCannotBeWrittenFailBeforeAnyWork)
{
    TestFolder dir;
    write_file(dir / "plain", "x");
    write_file(dir / "read-only", "kept");
    // Without an option this call replaces the permissions, so the file ends up as 0444.
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::group_read |
                                                        std::filesystem::perms::others_read);
    std::filesystem::create_directory(dir / "folder");
    Names kept = {"folder", "plain", "read-only"};
    // The parent is a regular file in the first case and missing in the second; in the last two
    // the target itself stands in the way.
    std::vector<std::pair<std::string, std::string>> cases = {
        {dir / "plain/out", "Not a directory"},
        {dir / "missing/out", "No such file or directory"},
        {dir / "folder", "Is a directory"},
        {dir / "read-only", "Permission denied"},
    };
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    cases.emplace_back(dir / "fifo", kNotReplacedNotRegular);
    // "fifo" sorts before "folder", and the listing is compared in order, so it goes to the front.
    kept.insert(kept.begin(), "fifo");
#endif
    for (const auto& [target, reason] : cases) {
        SCOPED_TRACE(target);
        // Only the constructor runs here, with no write or commit, so the refusal has to come from
        // it. The path is captured under a new name because capturing a structured binding
        // directly is not portable before C++20.
        EXPECT_EQ(createErrorOf([&path = target] { TAtomicFile file(path, path); }),
                  kCannotCreateFile + target + ": " + reason);
    }
    EXPECT_EQ(dir.entries(), kept);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    EXPECT_EQ(read_file(dir / "read-only"), "kept");
#if !defined(_WIN32)
    // lstat looks at the name itself, so a link put in the FIFO's place would not pass.
    struct stat st {};
    EXPECT_TRUE(::lstat((dir / "fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
#endif
    // Windows does not delete a file marked read-only, which would get in the way of clearing the
    // folder.
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST(AtomicFile, PermissionsOfNewAndReplacedFiles)
{
#if defined(_WIN32)
    GTEST_SKIP() << "permission bits are POSIX; Windows files have none";
#else
    TestFolder dir;
    const std::string fresh = dir / "fresh";
    {
        // For a target that does not exist yet, the given mode decides. Nothing is written, so the
        // commit also has to put an empty file in place.
        TAtomicFile file(fresh, fresh, {.mode = 0600});
        file.Commit();
    }
    EXPECT_EQ(modeOf(fresh), 0600u);

    const std::string existing = dir / "existing";
    write_file(existing, "old");
    ::chmod(existing.c_str(), 0640);
    {
        // The given 0600 differs from the 0640 already on the file, so the check below can tell
        // which of the two won.
        TAtomicFile file(existing, existing, {.mode = 0600});
        file.Stream().Write("new", 3);
        file.Commit();
    }
    EXPECT_EQ(modeOf(existing), 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(read_file(existing), "new");
#endif
}

TEST(AtomicFile, LongestValidNameStillWorks)
{
    TestFolder dir;
    // Common file systems allow 255 bytes for one name. A temporary name made by adding even one
    // character to the target's name would be too long here.
    const std::string target = dir / std::string(255, 'n');
    {
        TAtomicFile file(target, target);
        file.Stream().Write("x", 1);
        file.Commit();
    }
    EXPECT_EQ(read_file(target), "x");
    EXPECT_EQ(dir.entries().size(), 1u);
}

// A dotfile manager keeps the real file elsewhere and a link in its place.
TEST(AtomicFile, ASymbolicLinkIsFollowedAndStaysALink)
{
#if defined(_WIN32)
    GTEST_SKIP() << "symbolic links need a privilege on Windows and wine makes none";
#else
    TestFolder dir;
    std::filesystem::create_directories(dir.path() / "store" / "deep");
    std::filesystem::create_directories(dir.path() / "home");
    const std::string real = dir / "store/deep/my.sfe";
    write_file(real, "old");
    // A chain: an absolute link to a relative one.
    std::filesystem::create_symlink("deep/my.sfe", dir / "store/hop");
    // The chain runs from home/my.sfe to store/hop and on to store/deep/my.sfe. The second link is
    // relative and counts from its own folder, store; resolved from home it would lead to
    // home/deep/my.sfe, which does not exist.
    const std::string link = dir / "home/my.sfe";
    std::filesystem::create_symlink(dir / "store/hop", link);
    {
        TAtomicFile file(link, "my.sfe");
        file.Stream().Write("new", 3);
        file.Commit();
        EXPECT_EQ(std::filesystem::path(file.TemporaryName()).parent_path(), dir.path() / "store" / "deep")
            << "the new file was written beside the real one";
    }
    // A rename onto either link would have turned it into a regular file and left the real one
    // with "old".
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "store/hop"));
    EXPECT_EQ(read_file(real), "new");
    EXPECT_EQ(sorted_entries(dir.path() / "home"), Names{"my.sfe"});
    EXPECT_EQ(sorted_entries(dir.path() / "store" / "deep"), Names{"my.sfe"});

    // A link to a file not there yet: the file is made where it leads.
    const std::string dangling = dir / "home/next.sfe";
    // The link itself exists but its target does not, so the writer must take the place it leads
    // to and keep the link.
    std::filesystem::create_symlink(dir / "store/next.sfe", dangling);
    {
        TAtomicFile file(dangling, "next.sfe");
        file.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "store/next.sfe"));

    // Refused where links are not to be followed, and as a name that exists.
    EXPECT_EQ(createErrorOf([&] { TAtomicFile file(link, "my.sfe", {.followLinks = false}); }),
              std::string(kCannotCreateFile) + "my.sfe: it is a symbolic link");
    // By now next.sfe exists both as a link and as the file behind it, so a name that must be new
    // is refused.
    EXPECT_EQ(createErrorOf([&] { TAtomicFile file(dangling, "next.sfe", {.target = TTargetRule::MustNotExist}); }),
              std::string(kCannotCreateFile) + "next.sfe: File exists");
    EXPECT_EQ(read_file(real), "new");
#endif
}

// A safe shared by a group stays shared when another member saves it.
TEST(AtomicFile, AReplacedFileKeepsItsBitsGroupAndOwner)
{
#if defined(_WIN32)
    GTEST_SKIP() << "owners, groups and permission bits are POSIX";
#else
    // Only a privileged process may give a file to another user, so without root the setup below
    // would fail.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file another owner needs root";
    TestFolder dir;
    const std::string shared = dir / "team.sfe";
    write_file(shared, "old");
    // An owner and group other than root's 0, so a new file that merely kept its creator's ids
    // would be noticed. The chmod follows because chown may clear set-ID bits.
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02660), 0);
    {
        TAtomicFile file(shared, shared, {.mode = 0600});
        file.Stream().Write("new", 3);
        file.Commit();
    }
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // Of 02660 the set-group-ID bit 02000 is dropped and 0660 stays; the given 0600 is not used
    // while the existing bits are kept.
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "the bits kept, without set-group-ID";
    EXPECT_EQ(read_file(shared), "new");

    // Not kept where the rules say so: then the given bits alone count.
    {
        // The file has 0660 from the save above, so ending at 0600 shows that the old bits were
        // not carried over.
        TAtomicFile file(shared, shared, {.mode = 0600, .keepExisting = false});
        file.Commit();
    }
    EXPECT_EQ(modeOf(shared), 0600u);
#endif
}
