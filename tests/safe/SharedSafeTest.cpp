// Saving a safe whose file another program changed, removed or took over
// while the safe was open.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "SafeText.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "safe/SharedSafe.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Strings = std::vector<std::string>;
using Outcome = TSharedSaveResult::Outcome;

// GoogleTest makes a new fixture for each test, so each starts with its own folder and a fresh
// `seen`. That record ties the calls together: OpenShared fills it, SaveShared compares the file
// with it and brings it up to date, and HasUnsavedChanges measures the safe against it.
class SharedSafeTest : public testing::Test {
protected:
    // Opens the safe at `path` as the window does, remembering what it read.
    TSafeFile Open(const SafeKey& k)
    {
        std::optional<TSafeFile> safe;
        EXPECT_EQ(OpenShared(path, k.method, k.password, safe, seen), TSafeFile::OpenResult::Opened);
        // An ASSERT macro cannot be used in a function that returns a value, and EXPECT goes on
        // after a failure. The throw ends the test before the empty optional is dereferenced.
        if (!safe)
            throw std::runtime_error("the safe did not open");
        return std::move(*safe);
    }

    // Another program writes the file: a safe holding `items`.
    void WriteBehind(const Items& items, const SafeKey& k)
    {
        // Saves directly and leaves `seen` alone, so the next SaveShared finds a file it does not
        // know. The file is replaced as a whole: an item not listed here counts as removed by the
        // other program.
        TSafeFile other = TSafeFile::Create(path, k.method, k.password);
        for (const auto& [name, value] : items)
            other.Store(name, value);
        other.Save();
    }

    const SafeKey key = AllMethods()[0];
    TestFolder folder;
    // Built from `folder`, which must therefore be declared before it.
    const std::string path = folder / "shared.sfe";
    TSafeFileSeen seen;
};

// A file renamed over the safe between the save's lock and its rename is
// not written over: the save starts again on the file the path names now
// and makes its change there (here: B's item stays, A's goes with A).
TEST_F(SharedSafeTest, AFileRenamedOverTheSafeMidSaveGetsTheChangeNotTheOldItems)
{
    const SafeKey blowfish{TMethod::Blowfish, "pw"};
    write_file(path, SafeText(blowfish, {{"a", "1"}}));
    TSafeFile safe = Open(blowfish);
    safe.Store("mine", "2");
    const std::string other = folder / "other.sfe";
    write_file(other, SafeText(blowfish, {{"b", "3"}}));
    int renames = 0;
    {
        const DiskFaults renamedOver([&](TFileOp op, std::size_t, std::size_t*) {
            if (op == TFileOp::Rename && renames++ == 0)
                std::filesystem::rename(other, path);
            return 0;
        });
        const TSharedSaveResult result = SaveShared(safe, seen);
        EXPECT_EQ(result.outcome, Outcome::Merged);
    }
    EXPECT_EQ(renames, 2) << "saved in the second round";
    EXPECT_EQ(read_file(path), SafeText(blowfish, {{"mine", "2"}, {"b", "3"}}));
    EXPECT_EQ(seen, read_file(path));
}

}  // namespace

TEST_F(SharedSafeTest, AnUnchangedFileIsWrittenOverAndNothingIsMerged)
{
    write_file(path, SafeText(key, {{"a", "1"}}));
    TSafeFile safe = Open(key);
    EXPECT_FALSE(HasUnsavedChanges(safe, seen));
    safe.Store("a", "2");
    EXPECT_TRUE(HasUnsavedChanges(safe, seen));
    // The file still matches `seen`, so the safe is written without a merge, and `seen` then
    // stands for the new content; that is why no unsaved changes remain below.
    const TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Saved);
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "2"}}));
    EXPECT_FALSE(HasUnsavedChanges(safe, seen));
    EXPECT_EQ(folder.entries(), Strings{"shared.sfe"});
}

TEST_F(SharedSafeTest, ChangesBehindTheSafeAreMergedAndSavedOnce)
{
    write_file(path, SafeText(key, {{"a", "1"}, {"b", "2"}}));
    TSafeFile safe = Open(key);
    safe.Store("a", "here");
    WriteBehind({{"a", "1"}, {"b", "there"}, {"c", "new"}}, key);

    // Against the base a=1, b=2, only a changed here, while the file changed b and added c. The
    // result holds all three changes, and `merged` lists just the two that came from the file.
    TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Merged);
    EXPECT_EQ(result.merged.changed, Strings{"b"});
    EXPECT_EQ(result.merged.added, Strings{"c"});
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "here"}, {"b", "there"}, {"c", "new"}}));
    EXPECT_EQ(safe.Names(), (Strings{"a", "b", "c"}));

    // The next save starts from what this one wrote.
    safe.Store("c", "later");
    // Only c differs from what the last save wrote, so the outcome is Saved. Were `seen` still the
    // first version, the safe's own write would look like another program's change.
    result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Saved);
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "here"}, {"b", "there"}, {"c", "later"}}));
}

TEST_F(SharedSafeTest, AMergeWhoseWriteFailsIsNotMergedAgain)
{
    write_file(path, SafeText(key, {{"a", "1"}}));
    TSafeFile safe = Open(key);
    safe.Store("a", "here");
    WriteBehind({{"a", "there"}}, key);
    const std::string behind = read_file(path);
    {
        // The rename fails after the merge has already changed the open safe, so memory holds both
        // values of a while the file still has only "there".
        const DiskFaults faults(DiskFaults::failing(TFileOp::Rename, EIO));
        EXPECT_THROW(SaveShared(safe, seen), EFCreateError);
    }
    EXPECT_EQ(read_file(path), behind);
    // The failed save must have left the file's version in `seen` as the new base. With the old
    // base a=1, "here" against "there" would be the same conflict again, and the file's value
    // could be added a second time.
    const TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Saved) << "merged by the failed save already";
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "here"}, {"a (changed elsewhere)", "there"}}));
}

TEST_F(SharedSafeTest, AFileThatNoLongerOpensIsKeptAndTheSafeSavedBesideIt)
{
    write_file(path, SafeText(key, {{"a", "1"}}));
    TSafeFile safe = Open(key);
    safe.Store("a", "mine");
    const SafeKey otherPassword{key.method, "other"};
    WriteBehind({{"a", "theirs"}}, otherPassword);
    const std::string behind = read_file(path);
    // Takes the first name for a copy, so the save has to go on to number 2 and leave this file as
    // it is.
    write_file(folder / "shared (conflicted copy).sfe", "taken");

    TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::SavedBeside);
    const std::string copy = folder / "shared (conflicted copy 2).sfe";
    EXPECT_EQ(result.besidePath, copy);
    EXPECT_EQ(read_file(path), behind);
    EXPECT_EQ(read_file(folder / "shared (conflicted copy).sfe"), "taken");
    EXPECT_EQ(read_file(copy), SafeText(key, {{"a", "mine"}}));

    // The safe lives on in the copy.
    EXPECT_EQ(safe.Path(), copy);
    safe.Store("b", "2");
    result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Saved);
    EXPECT_EQ(read_file(copy), SafeText(key, {{"a", "mine"}, {"b", "2"}}));
    EXPECT_EQ(read_file(path), behind);
}

// Whatever is at the name without being a safe under this key is not
// written over: another method's safe, a text, a cut-off file.
TEST_F(SharedSafeTest, OnlyASafeUnderTheSameKeyIsMergedInto)
{
    const struct {
        const char* label;
        std::string bytes;
    } others[] = {
        {"another method", SafeText(AllMethods()[1], {{"a", "1"}})},
        {"not a safe", "just some text\n"},
        {"cut off", SafeText(key, {{"a", "1"}}).substr(0, 20)},
        {"empty", ""},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.label);
        // Each round starts from a good safe that is opened normally; the foreign bytes replace it
        // only afterwards, as they would while a window is open.
        write_file(path, SafeText(key, {{"a", "1"}}));
        TSafeFile safe = Open(key);
        safe.Store("a", "mine");
        write_file(path, other.bytes);
        const TSharedSaveResult result = SaveShared(safe, seen);
        EXPECT_EQ(result.outcome, Outcome::SavedBeside);
        EXPECT_EQ(read_file(path), other.bytes);
        EXPECT_EQ(read_file(result.besidePath), SafeText(key, {{"a", "mine"}}));
        // Clears the copy away so that the next round begins with the same folder.
        std::filesystem::remove(result.besidePath);
    }
}

// Blowfish here spreads a key byte's change little: a file under "pw2"
// decrypts under "pw1" to texts near its own. It does not open, and is no
// file to merge into.
TEST_F(SharedSafeTest, AFileThatOnlyPassesForALegacySafeIsNotMergedInto)
{
    const SafeKey mine{TMethod::Blowfish, "pw1"}, near{TMethod::Blowfish, "pw2"};
    const std::string other = SafeText(near, {{"mail", "1"}});
    std::optional<TSafeFile> garbled;
    ASSERT_EQ(TSafeFile::OpenBytes(path, other, mine.method, mine.password, garbled),
              TSafeFile::OpenResult::InvalidPassword);

    write_file(path, SafeText(mine, {{"mail", "1"}}));
    TSafeFile safe = Open(mine);
    safe.Store("mail", "2");
    write_file(path, other);
    const TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::SavedBeside);
    EXPECT_EQ(read_file(path), other);
    EXPECT_EQ(read_file(result.besidePath), SafeText(mine, {{"mail", "2"}}));
}

TEST_F(SharedSafeTest, ARemovedFileIsWrittenAnew)
{
    write_file(path, SafeText(key, {{"a", "1"}}));
    TSafeFile safe = Open(key);
    safe.Store("a", "2");
    std::filesystem::remove(path);
    // A missing file offers nothing to merge and nothing to protect, so the safe is written under
    // its own name and not beside it.
    EXPECT_EQ(SaveShared(safe, seen).outcome, Outcome::Saved);
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "2"}}));

    // Written anew but failing, then back as it was: nothing to merge.
    safe.Store("a", "3");
    const std::string before = read_file(path);
    std::filesystem::remove(path);
    {
        const DiskFaults faults(DiskFaults::failing(TFileOp::Rename, EIO));
        EXPECT_THROW(SaveShared(safe, seen), EFCreateError);
    }
    write_file(path, before);
    // The failed save met no file, but must not record that as the new base. Otherwise the
    // returned a=2 would count as added by another program and clash with a=3; as it is, the file
    // equals the last version seen and is simply written over.
    EXPECT_EQ(SaveShared(safe, seen).outcome, Outcome::Saved);
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "3"}}));
}

// A new safe whose name another program took before the first save: the
// other safe's items are all kept beside the new one's.
TEST_F(SharedSafeTest, ANewSafeMergesWithAFileMadeMeanwhile)
{
    TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
    safe.Store("mine", "1");
    WriteBehind({{"theirs", "2"}, {"mine", "3"}}, key);
    // `seen` is still as constructed, so the base is empty and every item counts as added. "mine"
    // was added on both sides with different values: ours stays 1 and the file's 3 goes under the
    // marked name.
    const TSharedSaveResult result = SaveShared(safe, seen);
    EXPECT_EQ(result.outcome, Outcome::Merged);
    EXPECT_EQ(read_file(path), SafeText(key, {{"mine", "1"}, {"theirs", "2"}, {"mine (changed elsewhere)", "3"}}));
}

TEST_F(SharedSafeTest, ALockHeldTooLongChangesNothing)
{
    write_file(path, SafeText(key, {{"a", "1"}}));
    TSafeFile safe = Open(key);
    safe.Store("a", "2");
    const std::string before = read_file(path);
    {
        const TFileLock other(path);
        // The lock is held for this whole block, so the save waits its 50 milliseconds and gives
        // up with EFInUseError. File, safe and `seen` stay as they were, and the same save works
        // once the lock is gone.
        EXPECT_THROW(SaveShared(safe, seen, std::chrono::milliseconds(50)), EFInUseError);
    }
    EXPECT_EQ(read_file(path), before);
    EXPECT_TRUE(HasUnsavedChanges(safe, seen));
    SaveShared(safe, seen);
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "2"}}));
}

// The first copy carries no number, later ones do. An .sfe ending in either case is replaced by a
// lower-case one, and a name without it gains it; the dot in "/d.x/" belongs to the folder and is
// not taken for an extension.
TEST(ConflictedCopyName, StaysASafeBesideTheOriginal)
{
    EXPECT_EQ(ConflictedCopyName("/d/my.sfe", 1), "/d/my (conflicted copy).sfe");
    EXPECT_EQ(ConflictedCopyName("/d/my.SFE", 3), "/d/my (conflicted copy 3).sfe");
    EXPECT_EQ(ConflictedCopyName("/d.x/safe", 1), "/d.x/safe (conflicted copy).sfe");
}
