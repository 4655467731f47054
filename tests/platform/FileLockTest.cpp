// The file lock: one holder at a time, a bounded wait, correct across the
// save's rename into place, nothing left beside the file, and no wait or
// read for what is not a regular file.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// The message of what a lock on `path` raises within `timeout`, or "locked".
std::string TryLock(const std::string& path, std::chrono::milliseconds timeout)
{
    try {
        // The lock is a local and is released on return, so "locked" means that it could be had,
        // not that it is still held.
        TFileLock lock(path, timeout);
        return "locked";
    } catch (const Exception& e) {
        // Catches the base class, so a busy file and a refused one both come back as text.
        return e.Message();
    }
}

// Replaces the file by rename, so afterwards the path names a new file, while a lock taken earlier
// still belongs to the old one.
void Save(const std::string& path, const std::string& bytes)
{
    TAtomicFile file(path, path);
    file.Stream().Write(bytes.data(), bytes.size());
    file.Commit();
}

// A save under the lock, asking the lock before its rename, writes over
// the file locked and read, never over another that the path names by
// then: one renamed over it, or (POSIX) the file a moved link leads to.
TEST(FileLock, ASaveUnderTheLockWritesOverOnlyTheFileItLocked)
{
    TestFolder dir;
    const std::string path = dir / "safe.sfe";
    const std::string other = dir / "other.sfe";
    struct Move {
        const char* what;
        std::function<void()> move;
        std::string savedTo;  // the file the path leads to when nothing moved
    };
    std::vector<Move> moves = {{"a file renamed over it",
                                [&] {
                                    // After the rename the path names another file, while the lock
                                    // stays with the one that was there before.
                                    write_file(other, "renamed over");
                                    std::filesystem::rename(other, path);
                                },
                                path}};
#if !defined(_WIN32)
    const std::string link = dir / "link.sfe";
    moves.push_back({"its link pointed elsewhere",
                     [&] {
                         write_file(other, "the other file");
                         // The link has to go first, since create_symlink does not replace an
                         // existing name. The file that was locked stays at its own path.
                         std::filesystem::remove(link);
                         std::filesystem::create_symlink(other, link);
                     },
                     ""});
#endif
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        // Here savedTo only picks the way in: a case with an empty one goes through link.sfe, the
        // others use the file's own name.
        const bool viaLink = move.savedTo.empty();
        write_file(path, "read");
        std::error_code ignored;
        // Clears a link left by an earlier round; with the error code, a failure here does not
        // throw.
        std::filesystem::remove(dir / "link.sfe", ignored);
        if (viaLink)
            std::filesystem::create_symlink(path, dir / "link.sfe");
        const std::string name = viaLink ? dir / "link.sfe" : path;

        // Unmoved, the save goes through.
        {
            TFileLock lock(name);
            EXPECT_TRUE(lock.NamesLockedFile());
            TAtomicFile file(name, name);
            // The callback is given a name and answers whether it still leads to the locked file.
            // It refers to the lock, which is therefore declared before the writer and outlives
            // it.
            file.ReplaceOnly([&](const std::string& n) { return lock.IsLockedFile(n); });
            file.Stream().Write("saved", 5);
            file.Commit();
        }
        EXPECT_EQ(read_file(name), "saved");

        // The save above put a new file at the path, and its lock ended with the block, so the
        // file now there is locked afresh.
        TFileLock lock(name);
        const std::string before = lock.Read();
        // Comes between the read and the save, as when another program steps in while the user is
        // editing. The save that follows must notice it.
        move.move();
        EXPECT_FALSE(lock.NamesLockedFile());
        const std::string now = read_file(name);
        {
            TAtomicFile file(name, name);
            file.ReplaceOnly([&](const std::string& n) { return lock.IsLockedFile(n); });
            file.Stream().Write("changed", 7);
            // The writer itself can still be made and written to; it is the commit that asks the
            // callback and refuses.
            EXPECT_THROW(file.Commit(), EFChangedError);
        }
        EXPECT_EQ(read_file(name), now) << "what the path names now is untouched";
        if (viaLink) {
            EXPECT_EQ(read_file(path), before) << "and so is the file read";
        }
        // In the rename case this file is already gone, so an error is ignored. In the link case
        // link.sfe is left dangling, but it still counts as an entry.
        std::filesystem::remove(other, ignored);
        EXPECT_EQ(dir.entries(), (viaLink ? Names{"link.sfe", "safe.sfe"} : Names{"safe.sfe"}))
            << "no temporary file left";
    }
}

}  // namespace

TEST(FileLock, OneHolderAtATimeAndTheOtherGivesUpAfterItsWait)
{
    TestFolder dir;
    const std::string safe = dir / "my.sfe";
    write_file(safe, "items");
    {
        TFileLock held(safe);
        ASSERT_TRUE(held.Exists());
        EXPECT_EQ(held.Read(), "items");
        const auto start = std::chrono::steady_clock::now();
        // This second attempt comes from the same process, so the lock has to exclude its own
        // process too. Traditional POSIX record locks would let it through.
        EXPECT_EQ(TryLock(safe, 300ms), "File " + safe + " is in use by another program");
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower bound shows that the whole wait was used; the upper one leaves room for a slow
        // machine but still catches an unbounded wait.
        EXPECT_GE(waited, 300ms);
        EXPECT_LT(waited, 2s);
        EXPECT_EQ(dir.entries(), Names{"my.sfe"}) << "no lock file beside the safe";
    }
    // With a wait of 0 ms this succeeds only if the lock is free already.
    EXPECT_EQ(TryLock(safe, 0ms), "locked") << "released with its holder";
    EXPECT_EQ(read_file(safe), "items");
    EXPECT_EQ(dir.entries(), Names{"my.sfe"});
}

TEST(FileLock, AWaiterGetsTheFileThatTheHoldersSavePutInPlace)
{
    TestFolder dir;
    const std::string safe = dir / "my.sfe";
    write_file(safe, "old");
    // Held by pointer so that it can be released in the middle of the test.
    auto holder = std::make_unique<TFileLock>(safe);

    // Two signals fix the order: the first tells this thread that the waiter has its lock and has
    // read, the second keeps the waiter holding it until it has been probed.
    std::promise<void> waiterHolds;
    std::promise<void> waiterMayGo;
    auto waiter = std::async(std::launch::async, [&] {
        TFileLock lock(safe, 10s);
        const std::string seen = lock.Read();
        waiterHolds.set_value();
        waiterMayGo.get_future().wait();
        return seen;
    });
    std::this_thread::sleep_for(100ms);  // the waiter is waiting on the old file
    // The save comes before the release, so the file that the waiter was blocked on is no longer
    // at the path when its lock comes free. The waiter has to notice this and lock the new file,
    // or it would read "old".
    Save(safe, "new");
    holder.reset();

    waiterHolds.get_future().wait();
    // Had the waiter stayed with the replaced file, the one at the path would be free and this
    // would give "locked".
    EXPECT_EQ(TryLock(safe, 100ms), "File " + safe + " is in use by another program")
        << "the waiter holds the file now at the path, not the replaced one";
    waiterMayGo.set_value();
    EXPECT_EQ(waiter.get(), "new");
    EXPECT_EQ(dir.entries(), Names{"my.sfe"});
}

// The lock belongs to the file, whichever of its names a program opens.
TEST(FileLock, TwoNamesOfOneFileShareItsLock)
{
    TestFolder dir;
    const std::string safe = dir / "my.sfe";
    write_file(safe, "items");
    // A hard link is a second name for the same file, so a lock tied to the spelling of the path
    // would miss the clash.
    std::filesystem::create_hard_link(safe, dir / "link.sfe");
    const TFileLock held(safe);
    EXPECT_EQ(TryLock(dir / "link.sfe", 100ms), "File " + (dir / "link.sfe") + " is in use by another program");
}

// However its holder lets go, the next one gets the file at once: a lock
// given up on another thread than the one that took it, and one whose
// program died without giving it up.
TEST(FileLock, ReleasedFromAnotherThreadAndByItsHoldersDeath)
{
    TestFolder dir;
    const std::string safe = dir / "my.sfe";
    write_file(safe, "items");

    // get() waits for the thread's work and moves the lock out to this thread, which later
    // releases it.
    auto taken = std::async(std::launch::async, [&] { return std::make_unique<TFileLock>(safe); }).get();
    ASSERT_TRUE(taken->Exists());
    EXPECT_EQ(TryLock(safe, 0ms), "File " + safe + " is in use by another program");
    taken.reset();
    EXPECT_EQ(TryLock(safe, 0ms), "locked");

    // This style starts the test program anew for the child instead of relying on a bare fork,
    // which suits a test that has already used another thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const TFileLock held(safe);
            std::_Exit(held.Exists() ? 3 : 4);  // no destructor runs
        },
        testing::ExitedWithCode(3), "");
    EXPECT_EQ(TryLock(safe, 0ms), "locked");
}

TEST(FileLock, NoFileMeansNothingLockedAndNothingCreated)
{
    TestFolder dir;
    const std::string safe = dir / "new.sfe";
    // A missing file is no error for the constructor; callers learn about it from Exists().
    TFileLock lock(safe);
    EXPECT_FALSE(lock.Exists());
    EXPECT_EQ(lock.Read(), "");
    EXPECT_EQ(dir.entries(), Names{});
}

TEST(FileLock, ReadGivesTheWholeFile)
{
    TestFolder dir;
    const std::string safe = dir / "big.sfe";
    std::string bytes;
    // The letters repeat every 26 bytes, which does not fit the usual block sizes: 4096 % 26 is
    // 14, so the second block of 4096 starts with 'o' and not 'a'. A block read twice in a row
    // would show.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    write_file(safe, bytes);
    EXPECT_EQ(TFileLock(safe).Read(), bytes);
}

TEST(FileLock, WhatIsNoRegularFileIsRefusedAtOnce)
{
    TestFolder dir;
    std::filesystem::create_directory(dir / "folder");
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
#if defined(_WIN32)
        {"NUL", std::string(kCannotOpenFile) + "NUL: not a regular file"},
#else
        {dir / "fifo", kCannotOpenFile + (dir / "fifo") + ": not a regular file"},
        {"/dev/null", std::string(kCannotOpenFile) + "/dev/null: not a regular file"},
#endif
        {dir / "folder", kCannotOpenFile + (dir / "folder") + ": " + SystemReason(EISDIR)},
    };
#if !defined(_WIN32)
    // The table above holds only names, so it is enough to make the FIFO here, before the loop
    // opens it.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
#endif
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // The allowed wait of 5 s is well above the 1 s limit below, so a refusal that came only
        // after the wait would fail. An ordinary open of a FIFO for reading would even block until
        // a writer came.
        EXPECT_EQ(TryLock(c.path, 5s), c.message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << c.path << ": no wait for a writer or the lock";
    }
}

TEST(AtomicFile, MustNotExistNeverReplacesAFileThatAppeared)
{
    TestFolder dir;
    const std::string target = dir / "new.sfe";
    {
        TAtomicFile file(target, "new.sfe", {.target = TTargetRule::MustNotExist});
        file.Stream().Write("ours", 4);
        // Appears after the constructor has found the name free, so only the commit can notice it,
        // and it must do so without replacing the file.
        write_file(target, "theirs");  // another program was quicker
        EXPECT_THROW(file.Commit(), EFExistsError);
    }
    EXPECT_EQ(read_file(target), "theirs");
    EXPECT_EQ(dir.entries(), Names{"new.sfe"}) << "no temporary file left";

    // Here the name is taken from the start, so the constructor already refuses and there is no
    // writer to commit.
    try {
        TAtomicFile file(target, "new.sfe", {.target = TTargetRule::MustNotExist});
        ADD_FAILURE() << "an existing name was taken";
    } catch (const EFExistsError& e) {
        EXPECT_EQ(e.Message(), std::string(kCannotCreateFile) + "new.sfe: File exists");
    }

    // With the name free again the same rule lets the save through, so the refusals above came
    // from the existing file.
    std::filesystem::remove(target);
    {
        TAtomicFile file(target, "new.sfe", {.target = TTargetRule::MustNotExist});
        file.Stream().Write("ours", 4);
        file.Commit();
    }
    EXPECT_EQ(read_file(target), "ours");
    EXPECT_EQ(dir.entries(), Names{"new.sfe"});
}
