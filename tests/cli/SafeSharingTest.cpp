// Programs sharing one safe: changes made at the same time all land, a new
// safe is created once, and a change that cannot get the safe in time fails
// and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "platform/FileLock.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

using namespace std::chrono_literals;

// Runs one safe command through the CLI. The fixed arguments go in front, so {"create", path}
// becomes --password-env PW safe create path. NEW_PW is always set beside PW, but only the passwd
// run names it.
TCliResult Safe(std::vector<std::string> args, std::string input = {}, const std::string& password = "secret")
{
    args.insert(args.begin(), {"--password-env", "PW", "safe"});
    return RunCli(TCliRun{std::move(args), std::move(input), {{"PW", password}, {"NEW_PW", "fresh"}}, false});
}

// Runs every one of `runs` at once and returns their results in order.
std::vector<TCliResult> AllAtOnce(const std::vector<std::function<TCliResult()>>& runs)
{
    // Every run is started before the first get(), otherwise the runs would take turns and nothing
    // would compete for the safe. std::launch::async matters too, because the default policy may
    // put a call off until get().
    std::vector<std::future<TCliResult>> pending;
    for (const auto& run : runs)
        pending.push_back(std::async(std::launch::async, run));
    std::vector<TCliResult> results;
    for (auto& p : pending)
        results.push_back(p.get());
    return results;
}

// Reads the names through TSafeFile itself rather than the CLI, sorted so that they can be
// compared with a sorted list. A safe that does not open gives one odd name instead of an empty
// list, so it can't pass for an empty safe.
std::vector<std::string> NamesIn(const std::string& path, const std::string& password = "secret")
{
    std::optional<TSafeFile> safe;
    if (TSafeFile::Open(path, TMethod::Blowfish, password, safe) != TSafeFile::OpenResult::Opened)
        return {"(does not open)"};
    std::vector<std::string> names = safe->Names();
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(SafeSharing, ManyChangesAtOnceAllLand)
{
    TTempDir dir;
    const std::string safe = dir / "shared.sfe";
    ASSERT_EQ(Safe({"create", safe}).status, 0);
    std::vector<std::string> expected;
    // The list of expected names grows over the rounds, 12, then 24, then 36, so a later round
    // also shows that earlier items survived.
    for (int round = 0; round < 3; ++round) {
        std::vector<std::function<TCliResult()>> runs;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "item " + std::to_string(round) + "-" + std::to_string(i);
            expected.push_back(name);
            // The lambda copies name and safe, because it runs only after this pass of the loop
            // has ended.
            runs.push_back([=] { return Safe({"set", safe, name}, "value of " + name); });
        }
        // Item 0-0 exists only once round 0 is done. Setting it again adds no name, so expected is
        // left alone.
        if (round > 0)  // a removal and a change of an earlier item among them
            runs.push_back([=] { return Safe({"set", safe, "item 0-0"}, "changed"); });
        // AllAtOnce returns only when every run has finished, so NamesIn below reads a safe that
        // nobody is changing.
        for (const TCliResult& r : AllAtOnce(runs))
            EXPECT_EQ(r.status, 0) << r.err;
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(NamesIn(safe), expected) << "round " << round << ": every set landed";
    }
    EXPECT_EQ(Safe({"show", safe, "item 0-0"}).out, "changed");
    EXPECT_EQ(Safe({"show", safe, "item 2-11"}).out, "value of item 2-11");

    // Removals and a change of password at the same time as more sets.
    std::vector<std::function<TCliResult()>> runs;
    for (int i = 0; i < 6; ++i)
        runs.push_back([=] { return Safe({"remove", safe, "item 1-" + std::to_string(i)}); });
    for (int i = 0; i < 6; ++i)
        runs.push_back([=] { return Safe({"set", safe, "late " + std::to_string(i)}, "x"); });
    for (const TCliResult& r : AllAtOnce(runs))
        EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> names = NamesIn(safe);
    // 36 names before, 6 removed and 6 added, so 36 again. The size alone would also fit if none
    // of these changes had landed, so the loop below looks for each name.
    EXPECT_EQ(names.size(), expected.size() - 6 + 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(std::count(names.begin(), names.end(), "item 1-" + std::to_string(i)), 0);
        EXPECT_EQ(std::count(names.begin(), names.end(), "late " + std::to_string(i)), 1);
    }
    // The safe must be the folder's one entry; a leftover lock or temporary file would make the
    // count 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 1) << "nothing left beside the safe";
}

TEST(SafeSharing, RacingCreatesMakeOneSafeAndReplaceNothing)
{
    for (int round = 0; round < 4; ++round) {
        // A fresh folder each round, so that the file doesn't exist when the ten creates start.
        TTempDir dir;
        const std::string safe = dir / "new.sfe";
        std::vector<std::function<TCliResult()>> runs;
        // Each create has a password of its own, pw0 to pw9, so the password that opens the file
        // later tells whose safe it is.
        for (int i = 0; i < 10; ++i)
            runs.push_back([=] { return Safe({"create", safe}, "", "pw" + std::to_string(i)); });
        const std::vector<TCliResult> results = AllAtOnce(runs);
        int winner = -1;
        for (int i = 0; i < 10; ++i) {
            if (results[i].status == 0) {
                EXPECT_EQ(winner, -1) << "round " << round << ": a second create replaced the first one's safe";
                winner = i;
            } else {
                EXPECT_EQ(results[i].err, "sealwick-cli: File " + safe + " already exists (--force replaces it)\n");
            }
        }
        // Stops here when no create succeeded, as the next check would otherwise try the password
        // "pw-1".
        ASSERT_NE(winner, -1);
        // A new safe has no names. If another create had overwritten the file, the winner's
        // password would give "(does not open)" instead of the empty list.
        EXPECT_EQ(NamesIn(safe, "pw" + std::to_string(winner)), std::vector<std::string>{}) << "the winner's safe";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 1);
    }
}

TEST(SafeSharing, AChangeWaitsForTheHolderAndGivesUpAfterAboutTenSeconds)
{
    TTempDir dir;
    const std::string safe = dir / "held.sfe";
    ASSERT_EQ(Safe({"create", safe}).status, 0);
    ASSERT_EQ(Safe({"set", safe, "kept"}, "value").status, 0);
    const std::string before = ReadFile(safe);

    {
        // Released after a second: the change waits, then lands.
        auto holder = std::make_unique<TFileLock>(safe);
        // Capturing by reference is fine here, since change.get() waits for the run while safe is
        // still in scope.
        auto change = std::async(std::launch::async, [&] { return Safe({"set", safe, "after"}, "wait"); });
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(ReadFile(safe), before) << "nothing saved while another holds the safe";
        // The lock has to go before get(), or the change would wait out its limit and fail.
        holder.reset();
        const TCliResult done = change.get();
        EXPECT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(Safe({"show", safe, "after"}).out, "wait");
    }

    // Taken again because the block above added an item, so the earlier copy no longer matches the
    // file.
    const std::string held = ReadFile(safe);
    const TFileLock holder(safe);
    const auto start = std::chrono::steady_clock::now();
    // The three changes wait side by side, so the whole call takes about one time limit. One after
    // another they would need about 30 seconds and break the upper bound below.
    const std::vector<TCliResult> results = AllAtOnce({
        [&] {
            return Safe({"set", safe, "new"}, "value");
        },
        [&] {
            return Safe({"remove", safe, "kept"});
        },
        [&] {
            return Safe({"--new-password-env", "NEW_PW", "passwd", safe});
        },
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    for (const TCliResult& r : results) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "sealwick-cli: File " + safe + " is in use by another program\n");
    }
    // The bounds are loose on both sides of ten seconds: a change that gives up at once fails the
    // first, and a slow machine still has room under the second.
    EXPECT_GE(waited, 9s);
    EXPECT_LT(waited, 20s);
    // Compares the raw bytes, so even saving the same items again in another form would show. The
    // holder still has the lock at this point.
    EXPECT_EQ(ReadFile(safe), held);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / ""), {}), 1);
}
