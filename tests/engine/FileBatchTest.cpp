// lock_files and unlock_files: many files at once give, file by file, what
// lock_file and unlock_file give one after the other, also when files fail,
// when the batch is stopped, and with far more files than may be open.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Names = std::vector<std::string>;
const std::string kPassword = "pass";

// What a batch reported: per file index, "done" or the error's message.
struct TReport {
    std::map<std::size_t, std::string> outcomes;
    std::vector<std::size_t> order;
};

TFileBatchHooks Recording(TReport& report)
{
    TFileBatchHooks hooks;
    hooks.done = [&report](std::size_t index, std::exception_ptr error) {
        report.order.push_back(index);
        std::string outcome = "done";
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                outcome = e.Message();
            }
        }
        report.outcomes[index] = outcome;
    };
    return hooks;
}

Names InFolder(const TestFolder& dir, const Names& names)
{
    Names paths;
    for (const std::string& name : names)
        paths.push_back(dir / name);
    return paths;
}

#if !defined(_WIN32)
// The soft limit on open files set low for the life of the object: room for
// `spare` more than are open now.
class TOpenFileLimit {
public:
    explicit TOpenFileLimit(rlim_t spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlim_t open = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            ++open;
        rlimit low = saved_;
        low.rlim_cur = std::min(saved_.rlim_cur, open + spare);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~TOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    TOpenFileLimit(const TOpenFileLimit&) = delete;
    TOpenFileLimit& operator=(const TOpenFileLimit&) = delete;

private:
    rlimit saved_{};
};
#else
// Windows sets no small limit of open files to lower: the files simply run.
class TOpenFileLimit {
public:
    explicit TOpenFileLimit(unsigned long) {}
};
#endif

}  // namespace

// Sizes around the block edges, a file of many chunks, and one large enough
// to be worked on alone with the threads of its blocks; one output replaces
// an older file.
TEST(FileBatch, EachOutputIsWhatTheSingleOperationWritesAndUnlocksToItsInput)
{
    const std::vector<std::size_t> sizes = {0, 1, 15, 16, 17, 4096, 100003, 9 << 20};
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        TestFolder dir, alone;
        Names names;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            names.push_back("file" + std::to_string(i));
            write_file(dir / names.back(), counting_bytes(sizes[i], static_cast<unsigned>(i)));
            write_file(alone / names.back(), counting_bytes(sizes[i], static_cast<unsigned>(i)));
            lock_file(kPassword, alone / names.back(), m.method);
        }
        write_file(dir / "file3.locked", "an older locked file, to be replaced");

        TReport locked;
        lock_files(kPassword, InFolder(dir, names), m.method, Recording(locked));
        ASSERT_EQ(locked.order.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(locked.order[i], i) << "files are reported in the order given";
            EXPECT_EQ(locked.outcomes[i], "done");
            EXPECT_TRUE(read_file(dir / (names[i] + ".locked")) == read_file(alone / (names[i] + ".locked")))
                << names[i];
        }

        Names lockedNames;
        for (const std::string& name : names)
            lockedNames.push_back(name + ".locked");
        TReport unlocked;
        unlock_files(kPassword, InFolder(dir, lockedNames), m.method, Recording(unlocked));
        ASSERT_EQ(unlocked.order.size(), names.size());
        Names expected;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(unlocked.outcomes[i], "done");
            EXPECT_TRUE(read_file(dir / (names[i] + ".locked.unlocked")) == read_file(dir / names[i])) << names[i];
            expected.insert(expected.end(), {names[i], names[i] + ".locked", names[i] + ".locked.unlocked"});
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.entries(), expected) << "nothing else is left";
    }
}

TEST(FileBatch, AFailureIsReportedForItsFileAndTheOthersGoOn)
{
    TestFolder dir;
    for (const char* name : {"a", "b", "x"})
        write_file(dir / name, std::string("content of ") + name);
    std::filesystem::create_directory(dir / "b.locked");  // no file can take its name

    // x.locked is written in the batch and read by a later file of it.
    TReport report;
    lock_files(kPassword, InFolder(dir, {"a", "missing", "b", "x", "x.locked"}), TMethod::DES, Recording(report));
    EXPECT_EQ(report.outcomes, (std::map<std::size_t, std::string>{
                                   {0, "done"},
                                   {1, kCannotOpenFile + (dir / "missing") + ": No such file or directory"},
                                   {2, kCannotCreateFile + (dir / "b.locked") + ": Is a directory"},
                                   {3, "done"},
                                   {4, "done"}}));
    EXPECT_EQ(dir.entries(), (Names{"a", "a.locked", "b", "b.locked", "x", "x.locked", "x.locked.locked"}));
    unlock_file(kPassword, dir / "x.locked.locked", TMethod::DES);
    unlock_file(kPassword, dir / "x.locked.locked.unlocked", TMethod::DES);
    EXPECT_EQ(read_file(dir / "x.locked.locked.unlocked.unlocked"), "content of x");

    // A file that is no locked file fails alone and leaves no output.
    TReport unlocked;
    unlock_files(kPassword, InFolder(dir, {"a", "a.locked"}), TMethod::DES, Recording(unlocked));
    EXPECT_EQ(unlocked.outcomes, (std::map<std::size_t, std::string>{{0, kInvalidFileFormat}, {1, "done"}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.unlocked"));
    EXPECT_EQ(read_file(dir / "a.locked.unlocked"), "content of a");
}

// With room for only a few dozen open files, 400 files go through in many
// groups. A stop at any moment keeps the outputs written whole, and leaves
// nothing of the files stopped in flight or not begun: no output, an older
// output as it was, no temporary file.
TEST(FileBatch, FarMoreFilesThanMayBeOpenAndAStopAtAnyMoment)
{
    constexpr std::size_t kFiles = 400;
    TestFolder dir;
    Names names;
    for (std::size_t i = 0; i < kFiles; ++i) {
        names.push_back("f" + std::to_string(i));
        write_file(dir / names.back(), counting_bytes(1000 + i, static_cast<unsigned>(i)));
    }
    const std::string older = "an older locked file";
    TOpenFileLimit limit(100);

    TReport whole;
    lock_files(kPassword, InFolder(dir, names), TMethod::Blowfish, Recording(whole));
    ASSERT_EQ(whole.order.size(), kFiles);
    std::map<std::string, std::string> expected;
    for (std::size_t i = 0; i < kFiles; ++i) {
        ASSERT_EQ(whole.outcomes[i], "done") << i;
        expected[names[i]] = read_file(dir / (names[i] + ".locked"));
    }

    std::set<std::string> known(names.begin(), names.end());
    for (const std::string& name : names)
        known.insert(name + ".locked");
    for (const std::size_t stopAt : {1u, 57u, 200u, 399u}) {
        SCOPED_TRACE("stop at progress step " + std::to_string(stopAt));
        for (std::size_t i = 0; i < kFiles; ++i) {
            if (i % 3 == 0)
                write_file(dir / (names[i] + ".locked"), older);
            else
                std::filesystem::remove(dir / (names[i] + ".locked"));
        }
        std::atomic<std::size_t> steps{0};
        TReport report;
        TFileBatchHooks hooks = Recording(report);
        hooks.progress = [&](std::size_t, std::int64_t, std::int64_t) {
            if (++steps == stopAt)
                throw EAbort();
        };
        EXPECT_THROW(lock_files(kPassword, InFolder(dir, names), TMethod::Blowfish, hooks), EAbort);
        ASSERT_LT(report.order.size(), kFiles);
        for (std::size_t k = 0; k < report.order.size(); ++k)
            EXPECT_EQ(report.order[k], k) << "the files begun are reported, in order";
        for (std::size_t i = 0; i < kFiles; ++i) {
            const std::string output = dir / (names[i] + ".locked");
            const auto outcome = report.outcomes.find(i);
            if (outcome != report.outcomes.end() && outcome->second == "done")
                EXPECT_TRUE(read_file(output) == expected[names[i]]) << names[i];
            else if (outcome != report.outcomes.end() && outcome->second != "Operation aborted")
                ADD_FAILURE() << names[i] << ": " << outcome->second;
            else if (i % 3 == 0)
                EXPECT_EQ(read_file(output), older) << names[i];
            else
                EXPECT_FALSE(std::filesystem::exists(output)) << names[i];
        }
        for (const std::string& entry : dir.entries())
            EXPECT_TRUE(known.count(entry) != 0) << "left behind: " << entry;
    }
}

// An output that a later file of the batch reads is in place before that
// file starts, however the later name spells it: through a link to its
// folder, a link to the file, ".." or, on Windows, another letter case.
TEST(FileBatch, AnOutputALaterFileReadsIsInPlaceFirstHoweverItIsNamed)
{
    std::vector<std::string> spellings = {"sub/../a.locked"};
#if defined(_WIN32)
    spellings.push_back("A.LOCKED");
#else
    spellings.push_back("here/a.locked");  // here -> .
    spellings.push_back("link");  // link -> a.locked
#endif
    for (const std::string& later : spellings) {
        SCOPED_TRACE(later);
        TestFolder dir;
        std::filesystem::create_directory(dir / "sub");
#if !defined(_WIN32)
        std::filesystem::create_directory_symlink(".", dir / "here");
        std::filesystem::create_symlink("a.locked", dir / "link");
#endif
        write_file(dir / "a", "old");
        lock_file(kPassword, dir / "a", TMethod::DES);  // an older a.locked
        write_file(dir / "a", "new");

        TReport report;
        lock_files(kPassword, InFolder(dir, {"a", later}), TMethod::DES, Recording(report));
        EXPECT_EQ(report.outcomes, (std::map<std::size_t, std::string>{{0, "done"}, {1, "done"}}));
        // The second output is the first one locked once more.
        const std::string twice = dir / (later + ".locked");
        unlock_file(kPassword, twice, TMethod::DES);
        unlock_file(kPassword, twice + ".unlocked", TMethod::DES);
        EXPECT_EQ(read_file(twice + ".unlocked.unlocked"), "new");
    }
}
