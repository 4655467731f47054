#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicBatch.h"
#include "platform/AtomicFile.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

// Many files committed at once while every third flush and every fifth
// rename fails: each file whose own step failed gets its error and leaves
// nothing, and every other file is in place whole. Flushes run on many
// threads and names are made on another, so a file named before its flush
// succeeded, or an error given to the wrong file, shows here.
TEST(CommitTogether, FailuresStrikeOnlyTheirFilesAmongMany)
{
    constexpr int kFiles = 150;
    TestFolder dir;
    std::vector<std::unique_ptr<TAtomicFile>> files;
    std::vector<TAtomicFile*> batch;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = dir / ("f" + std::to_string(i));
        if (i % 2 == 0)
            write_file(name, "older");
        files.push_back(std::make_unique<TAtomicFile>(name, name));
        const std::string content = "content of " + std::to_string(i);
        files.back()->Stream().Write(content.data(), content.size());
        batch.push_back(files.back().get());
    }

    std::atomic<int> flushes{0}, renames{0};
    std::vector<std::exception_ptr> errors;
    {
        DiskFaults faults([&](TFileOp op, std::size_t, std::size_t*) {
            if (op == TFileOp::Flush)
                return ++flushes % 3 == 0 ? EIO : 0;
            if (op == TFileOp::Rename)
                return ++renames % 5 == 0 ? EXDEV : 0;
            return 0;
        });
        errors = CommitTogether(batch);
    }
    files.clear();  // the failed ones go

    ASSERT_EQ(errors.size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(flushes, kFiles) << "every file is flushed once";
    EXPECT_EQ(renames, kFiles - kFiles / 3) << "only a file flushed whole is named";
    int failed = 0;
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        const std::string name = dir / ("f" + std::to_string(i));
        if (errors[i]) {
            ++failed;
            if (i % 2 == 0)
                EXPECT_EQ(read_file(name), "older");
            else
                EXPECT_FALSE(std::filesystem::exists(name));
        } else {
            EXPECT_EQ(read_file(name), "content of " + std::to_string(i));
        }
    }
    EXPECT_EQ(failed, kFiles / 3 + (kFiles - kFiles / 3) / 5);
    std::size_t expectedEntries = 0;
    for (int i = 0; i < kFiles; ++i)
        expectedEntries += (i % 2 == 0 || !errors[i]) ? 1 : 0;
    EXPECT_EQ(dir.entries().size(), expectedEntries) << "no temporary file is left";
}
