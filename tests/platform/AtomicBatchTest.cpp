#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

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

#if !defined(_WIN32)
// A batch asks for as many open files as its groups want: the soft limit is
// raised toward that, never past the hard limit, and never lowered.
TEST(OpenFilesAvailable, RaisesTheSoftLimitWithinTheHardOne)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max == RLIM_INFINITY || saved.rlim_max < 600)
        GTEST_SKIP() << "the cases need a finite hard limit of open files, of 600 or more";
    const rlim_t hard = saved.rlim_max;
    struct Case {
        const char* what;
        rlim_t soft;
        std::size_t wanted;
        rlim_t softAfterAtLeast, softAfterAtMost;
    };
    const std::vector<Case> cases = {
        {"low soft limit", 64, 500, 500, hard},
        {"high enough already", 550, 100, 550, 550},
        {"more than the hard limit", 64, static_cast<std::size_t>(hard) * 2, hard, hard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rlimit set = saved;
        set.rlim_cur = c.soft;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &set), 0);
        const std::size_t available = OpenFilesAvailable(8, c.wanted);
        rlimit now{};
        ::getrlimit(RLIMIT_NOFILE, &now);
        EXPECT_GE(now.rlim_cur, c.softAfterAtLeast);
        EXPECT_LE(now.rlim_cur, c.softAfterAtMost);
        EXPECT_EQ(now.rlim_max, hard);
        EXPECT_LT(available, static_cast<std::size_t>(now.rlim_cur));
        if (c.wanted < 1000 && now.rlim_cur > c.soft) {
            EXPECT_GE(available, c.wanted);
        }
    }
    ::setrlimit(RLIMIT_NOFILE, &saved);
}
#endif
