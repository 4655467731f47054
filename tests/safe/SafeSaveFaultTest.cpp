// Saving a safe on a disk that fails: at every write, cut short at every
// write, at the flush and at the rename. Each time the save reports "Cannot
// create file <safe>", the file keeps its old bytes, no temporary file is
// left, and the open safe keeps its changes so that the save can be tried
// again.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeinfo>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"
#include "tests/support/FaultKit.h"
#include "tests/support/TinyDisk.h"

using namespace sealwick;

namespace {

const std::string kPassword = "pa55word";

// A safe of `items` items with values of `valueSize` bytes, saved at `path`.
void MakeSafe(const std::string& path, int items, std::size_t valueSize)
{
    TSafeFile safe = TSafeFile::Create(path, TMethod::Blowfish, kPassword);
    for (int i = 0; i < items; ++i)
        safe.Store("item " + std::to_string(i), Noise(valueSize, static_cast<unsigned>(i)));
    safe.Save();
}

TSafeFile OpenSafe(const std::string& path)
{
    std::optional<TSafeFile> safe;
    EXPECT_EQ(TSafeFile::Open(path, TMethod::Blowfish, kPassword, safe), TSafeFile::OpenResult::Opened);
    return std::move(*safe);
}

// The changes every test makes before it saves: one item changed, one new.
void Change(TSafeFile& safe)
{
    safe.Store("item 1", "changed value");
    safe.Store("new item", "new value");
}

void ExpectChanged(const TSafeFile& safe)
{
    EXPECT_TRUE(safe.Contains("new item"));
    EXPECT_EQ(safe.Show("new item"), "new value");
    EXPECT_EQ(safe.Show("item 1"), "changed value");
}

// Runs the save and returns its error message, or "saved".
std::string SaveOutcome(const TSafeFile& safe)
{
    try {
        safe.Save();
        return "saved";
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), typeid(EFCreateError));
        return e.Message();
    }
}

TEST(SafeSaveOnFailingDisk, EveryFaultLeavesTheOldFileAndAnOpenSafe)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    MakeSafe(path, 300, 40);  // tens of KiB, so that a cut-short write cuts a real file
    const std::string old = read_file(path);
    TSafeFile safe = OpenSafe(path);
    Change(safe);

    // How often a save asks the file layer, measured on the real save.
    int writes = 0, flushes = 0, renames = 0;
    {
        TDiskFaults count;
        safe.Save();
        writes = count.Count(TFileOp::Write);
        flushes = count.Count(TFileOp::Flush);
        renames = count.Count(TFileOp::Rename);
    }
    ASSERT_GE(writes, 1);
    ASSERT_EQ(flushes, 1);
    ASSERT_EQ(renames, 1);
    write_file(path, old);

    const std::vector<TFault> faults = EveryFault(writes, flushes, renames);
    RecordProperty("fault_cases", static_cast<int>(faults.size()));
    for (const TFault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        {
            TDiskFaults disk(fault);
            EXPECT_EQ(SaveOutcome(safe), CreateErrorOf(path, fault));
            EXPECT_TRUE(disk.Struck());
        }
        EXPECT_EQ(read_file(path), old);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"safe.sfe"});
        ExpectChanged(safe);
    }

    // The disk mended, the same open safe saves its changes.
    safe.Save();
    ExpectChanged(OpenSafe(path));
}

TEST(SafeSaveOnFailingDisk, ADiskThatWritesInPiecesGetsTheWholeFileOrNone)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    MakeSafe(path, 300, 40);
    const std::string old = read_file(path);
    TSafeFile safe = OpenSafe(path);
    Change(safe);
    safe.Save();
    const std::string saved = read_file(path);

    // Pieces of 4 KiB: each one asked for on its own, none failing.
    int pieces = 0;
    {
        TDiskFaults faults({TFileOp::Write, 0, false, EIO, 4096});
        safe.Save();
        pieces = faults.Count(TFileOp::Write);
    }
    EXPECT_EQ(read_file(path), saved);
    ASSERT_GE(pieces, 5);

    // The disk failing at each piece in turn.
    write_file(path, old);
    for (int n = 1; n <= pieces; ++n) {
        SCOPED_TRACE("piece " + std::to_string(n));
        TDiskFaults faults({TFileOp::Write, n, false, ENOSPC, 4096});
        EXPECT_EQ(SaveOutcome(safe), kCannotCreateFile + path + ": No space left on device");
        EXPECT_EQ(read_file(path), old);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"safe.sfe"});
    }
    RecordProperty("fault_cases", pieces);
    ExpectChanged(safe);
}

TEST(SafeSaveOnFailingDisk, NoSecretInTheTemporaryNameOrTheMessage)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    TSafeFile safe = TSafeFile::Create(path, TMethod::Blowfish, kPassword);
    safe.Store("bank pin", "4711-0815");

    // The temporary file as it stands just before the rename.
    std::vector<std::string> entries;
    SetFileFaultHook([&](TFileOp op, std::size_t, std::size_t*) {
        if (op != TFileOp::Rename)
            return 0;
        entries = folder.entries();
        return EACCES;
    });
    const std::string message = SaveOutcome(safe);
    SetFileFaultHook({});

    ASSERT_EQ(entries.size(), 1u);
    for (const std::string& secret : {kPassword, std::string("bank pin"), std::string("4711-0815")}) {
        EXPECT_EQ(entries[0].find(secret), std::string::npos);
        EXPECT_EQ(message.find(secret), std::string::npos);
    }
    EXPECT_EQ(entries[0].rfind("safe.sfe.", 0), 0u) << entries[0];
}

// A real file system that runs full: the system's own short writes and
// ENOSPC, not the seam's.
TEST(SafeSaveOnFullDisk, RefusesTheSaveAndKeepsTheOldFile)
{
    TestFolder folder;
    auto disk = TTinyDisk::Mount(folder / "disk", 32 * 1024);
    if (!disk)
        GTEST_SKIP() << TTinyDisk::WhyNot();
    const std::string path = disk->Path() + "/safe.sfe";
    MakeSafe(path, 10, 100);
    const std::string old = read_file(path);

    TSafeFile safe = OpenSafe(path);
    Change(safe);
    safe.Store("large item", Noise(40 * 1024, 7));  // more than the whole disk
    EXPECT_EQ(SaveOutcome(safe), kCannotCreateFile + path + ": No space left on device");
    EXPECT_EQ(read_file(path), old);
    EXPECT_EQ(disk->Entries(), std::vector<std::string>{"safe.sfe"});
    ExpectChanged(safe);

    // With room again, the same safe saves.
    safe.Remove("large item");
    safe.Save();
    ExpectChanged(OpenSafe(path));
}

}  // namespace
