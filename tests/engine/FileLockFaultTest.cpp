// lock_file and unlock_file on a disk that fails (every write, every write
// cut short, the flush, the rename), on a disk that runs full and under a
// cancel: never a partial or empty output under the final name, an existing
// output untouched, the input untouched, no temporary file left.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/BlockStream.h"
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/FaultKit.h"
#include "tests/support/TinyDisk.h"

using namespace sealwick;

namespace {

const std::string kPassword = "secret";
const std::string kOldOutput = "an output the user already had";

struct TFileCase {
    TMethod method;
    bool lock;  // lock_file, or unlock_file of a locked file
};

// Each method, locking and unlocking.
std::vector<TFileCase> EachMethodBothWays()
{
    std::vector<TFileCase> cases;
    for (const TMethodEntry& entry : kMethodTable)
        for (const bool lock : {true, false})
            cases.push_back({entry.method, lock});
    return cases;
}

std::string CaseName(const TFileCase& c)
{
    std::string name = c.lock ? "Lock" : "Unlock";
    for (const char ch : entry_of(c.method).name)
        if (ch != ' ')
            name += ch;
    return name;
}

void PrintTo(const TFileCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

// Runs the operation and returns the message of its error, or "done".
std::string Outcome(const std::function<void()>& operation)
{
    try {
        operation();
        return "done";
    } catch (const EAbort&) {
        return "aborted";
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), typeid(EFCreateError)) << e.Message();
        return e.Message();
    }
}

class FileOperationUnderFaults : public ::testing::TestWithParam<TFileCase> {
protected:
    void SetUp() override
    {
        plain_ = folder_ / "report.bin";
        write_file(plain_, Noise(130 * 1024 + 5, 1));  // several chunks and a tail
        if (GetParam().lock) {
            input_ = plain_;
        } else {
            lock_file(kPassword, plain_, GetParam().method);
            input_ = plain_ + ".locked";
        }
        output_ = input_ + (GetParam().lock ? ".locked" : ".unlocked");
        inputBytes_ = read_file(input_);
    }

    void Run(const TProgressProc& progress = {}) const
    {
        lock_or_unlock_file(GetParam().lock, kPassword, input_, GetParam().method, progress);
    }

    // The folder as it was before the operation, with or without an output.
    std::vector<std::string> EntriesBefore(bool withOutput) const
    {
        std::vector<std::string> names = {"report.bin"};
        if (!GetParam().lock)
            names.push_back("report.bin.locked");
        if (withOutput)
            names.push_back(std::filesystem::path(output_).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // After a failed run: everything as it was.
    void ExpectNothingChanged(bool hadOutput) const
    {
        EXPECT_EQ(read_file(input_), inputBytes_);
        EXPECT_EQ(folder_.entries(), EntriesBefore(hadOutput));
        if (hadOutput) {
            EXPECT_EQ(read_file(output_), kOldOutput);
        }
    }

    TestFolder folder_;
    std::string plain_, input_, output_, inputBytes_;
};

TEST_P(FileOperationUnderFaults, EveryDiskFaultLeavesEverythingAsItWas)
{
    int writes = 0, flushes = 0, renames = 0;
    {
        TDiskFaults count;
        Run();
        writes = count.Count(TFileOp::Write);
        flushes = count.Count(TFileOp::Flush);
        renames = count.Count(TFileOp::Rename);
    }
    ASSERT_GE(writes, 3);
    const std::string expected = read_file(output_);

    const std::vector<TFault> faults = EveryFault(writes, flushes, renames);
    RecordProperty("fault_cases", static_cast<int>(2 * faults.size()));
    for (const bool hadOutput : {false, true}) {
        for (const TFault& fault : faults) {
            SCOPED_TRACE(Describe(fault) + (hadOutput ? ", over an existing output" : ""));
            if (hadOutput)
                write_file(output_, kOldOutput);
            else
                std::filesystem::remove(output_);
            TDiskFaults disk(fault);
            EXPECT_EQ(Outcome([&] { Run(); }), CreateErrorOf(output_, fault));
            EXPECT_TRUE(disk.Struck());
            ExpectNothingChanged(hadOutput);
        }
    }

    // A disk that writes in pieces gets the whole output; without a fault
    // the output is the one the first run wrote.
    std::filesystem::remove(output_);
    {
        TDiskFaults pieces({TFileOp::Write, 0, false, EIO, 1000});
        Run();
        EXPECT_GT(pieces.Count(TFileOp::Write), writes);
    }
    EXPECT_EQ(read_file(output_), expected);
    Run();
    EXPECT_EQ(read_file(output_), expected);
}

TEST_P(FileOperationUnderFaults, ACancelAtAnyProgressStepLeavesEverythingAsItWas)
{
    int steps = 0;
    Run([&](std::int64_t, std::int64_t) { ++steps; });
    ASSERT_GE(steps, 2);
    RecordProperty("cancel_cases", 2 * steps);

    for (const bool hadOutput : {false, true}) {
        for (int stop = 1; stop <= steps; ++stop) {
            SCOPED_TRACE("cancel at step " + std::to_string(stop) + (hadOutput ? ", over an existing output" : ""));
            if (hadOutput)
                write_file(output_, kOldOutput);
            else
                std::filesystem::remove(output_);
            int step = 0;
            EXPECT_EQ(Outcome([&] {
                          Run([&](std::int64_t, std::int64_t) {
                              if (++step == stop)
                                  throw EAbort();
                          });
                      }),
                      "aborted");
            ExpectNothingChanged(hadOutput);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachMethod, FileOperationUnderFaults, ::testing::ValuesIn(EachMethodBothWays()),
                         [](const auto& test) { return CaseName(test.param); });

// A real file system with less room than the output needs.
TEST(FileOperationOnFullDisk, NoOutputAndTheOldOneUntouched)
{
    TestFolder folder;
    auto disk = TTinyDisk::Mount(folder / "disk", 48 * 1024);
    if (!disk)
        GTEST_SKIP() << TTinyDisk::WhyNot();
    const std::string plain = disk->Path() + "/report.bin";
    const std::string plainBytes = Noise(28 * 1024, 2);
    write_file(plain, plainBytes);
    write_file(plain + ".locked", kOldOutput);

    EXPECT_EQ(Outcome([&] { lock_file(kPassword, plain, TMethod::Blowfish); }),
              kCannotCreateFile + plain + ".locked: No space left on device");
    EXPECT_EQ(read_file(plain), plainBytes);
    EXPECT_EQ(read_file(plain + ".locked"), kOldOutput);
    EXPECT_EQ(disk->Entries(), (std::vector<std::string>{"report.bin", "report.bin.locked"}));

    // A locked file that fits once, but not twice.
    std::filesystem::remove(plain);
    const std::string locked = plain + ".locked";
    const std::string lockedBytes = Noise(28 * 1024, 3);
    write_file(locked, lockedBytes);
    EXPECT_EQ(Outcome([&] { unlock_file(kPassword, locked, TMethod::Blowfish); }),
              kCannotCreateFile + locked + ".unlocked: No space left on device");
    EXPECT_EQ(read_file(locked), lockedBytes);
    EXPECT_EQ(disk->Entries(), std::vector<std::string>{"report.bin.locked"});
}

}  // namespace
