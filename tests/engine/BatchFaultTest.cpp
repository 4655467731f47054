// lock_files on a disk that fails (every write, every write cut short, every
// flush, every rename of the batch): the files the fault strikes fail alone,
// each with its own name and nothing partial or temporary left; an older
// output stays as it was; every other file gets its whole output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "tests/support/FaultKit.h"

using namespace sealwick;

namespace {

const std::string kPassword = "secret";
const std::string kOlder = "an older locked file";
constexpr int kFiles = 4;

// The files' outcomes: "done" or the error's message.
std::vector<std::string> LockAll(const std::vector<std::string>& inputs)
{
    std::vector<std::string> outcomes(inputs.size(), "not reported");
    TFileBatchHooks hooks;
    hooks.done = [&](std::size_t index, std::exception_ptr error) {
        outcomes[index] = "done";
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const Exception& e) {
            outcomes[index] = e.Message();
        }
    };
    lock_files(kPassword, inputs, TMethod::DES, hooks);
    return outcomes;
}

}  // namespace

TEST(BatchOnFailingDisk, EachFaultFailsOnlyTheFilesItStrikes)
{
    TestFolder folder;
    std::vector<std::string> inputs, names;
    for (int i = 0; i < kFiles; ++i) {
        names.push_back("file" + std::to_string(i));
        inputs.push_back(folder / names.back());
        write_file(inputs.back(), Noise(70 * 1024 + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
    }
    int writes = 0, flushes = 0, renames = 0;
    std::map<std::string, std::string> expected;
    {
        TDiskFaults count;
        ASSERT_EQ(LockAll(inputs), std::vector<std::string>(kFiles, "done"));
        writes = count.Count(TFileOp::Write);
        flushes = count.Count(TFileOp::Flush);
        renames = count.Count(TFileOp::Rename);
    }
    EXPECT_EQ(flushes, kFiles) << "the test seam sees one flush a file";
    EXPECT_EQ(renames, kFiles);
    for (const std::string& input : inputs)
        expected[input] = read_file(input + ".locked");

    const std::vector<TFault> faults = EveryFault(writes, flushes, renames);
    RecordProperty("fault_cases", static_cast<int>(faults.size()));
    for (const TFault& fault : faults) {
        SCOPED_TRACE(Describe(fault));
        // Every other file has an older output to replace.
        for (int i = 0; i < kFiles; ++i) {
            if (i % 2)
                write_file(inputs[i] + ".locked", kOlder);
            else
                std::filesystem::remove(inputs[i] + ".locked");
        }
        std::vector<std::string> outcomes;
        {
            TDiskFaults strike(fault);
            outcomes = LockAll(inputs);
            EXPECT_TRUE(strike.Struck());
        }
        int failed = 0;
        std::vector<std::string> entries = names;
        for (int i = 0; i < kFiles; ++i) {
            const std::string output = inputs[i] + ".locked";
            if (outcomes[i] == "done") {
                EXPECT_TRUE(read_file(output) == expected[inputs[i]]) << names[i];
            } else {
                ++failed;
                EXPECT_EQ(outcomes[i], CreateErrorOf(output, fault));
                if (i % 2)
                    EXPECT_EQ(read_file(output), kOlder);
                else
                    EXPECT_FALSE(std::filesystem::exists(output));
            }
            if (outcomes[i] == "done" || i % 2)
                entries.push_back(names[i] + ".locked");
        }
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(folder.entries(), entries) << "nothing partial or temporary is left";
        if (fault.shortWrite)
            EXPECT_GE(failed, 1);  // the disk stays full for every later write
        else
            EXPECT_EQ(failed, 1);
    }
}
