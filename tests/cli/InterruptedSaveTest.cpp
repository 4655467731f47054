// `sealwick-cli safe set` killed at random moments, from start-up to the
// rename of the saved file: the safe always opens afterwards and holds
// either the old value or the new one, never a mix or nothing.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(InterruptedSafeSet, PosixOnly)
{
    GTEST_SKIP() << "killing a child at random moments and waiting for its signal is POSIX (fork, kill, waitpid)";
}
#else

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "engine/Operations.h"
#include "safe/SafeFile.h"
#include "tests/support/FaultKit.h"
#include "tests/support/ProcessKit.h"

using namespace sealwick;

namespace {

constexpr int kKills = 200;
const std::string kPassword = "kill-me";
const std::string kPasswordVariable = "SEALWICK_FAULTS_PASSWORD";

std::optional<std::string> ValueAfter(const std::string& path, std::size_t items)
{
    std::optional<TSafeFile> safe;
    if (TSafeFile::Open(path, TMethod::Blowfish, kPassword, safe) != TSafeFile::OpenResult::Opened)
        return std::nullopt;
    EXPECT_EQ(safe->Names().size(), items);
    return safe->Show("target");
}

TEST(InterruptedSafeSet, AKillAtAnyMomentLeavesTheOldOrTheNewValue)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    {
        // Enough items that writing the file takes a while.
        TSafeFile safe = TSafeFile::Create(path, TMethod::Blowfish, kPassword);
        for (int i = 0; i < 200; ++i)
            safe.Store("item " + std::to_string(i), Noise(60, static_cast<unsigned>(i)));
        safe.Store("target", "value 0");
        safe.Save();
    }
    const std::size_t items = 201;
    const std::vector<std::string> argv = {
        SEALWICK_CLI_PATH, "--password-env", kPasswordVariable, "-q", "safe", "set", path, "target"};
    const std::vector<std::string> env = {kPasswordVariable + "=" + kPassword};

    // Uninterrupted runs tell how long a run takes: the quickest of three,
    // as the first one often pays for cold caches or a busy machine, and a
    // time too long makes most kills come after the end.
    auto runTime = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        TProgram run(argv, env, false);
        ASSERT_TRUE(run.Started());
        run.Feed("value 1");
        const std::string errors = run.Errors();
        ASSERT_TRUE(WIFEXITED(run.Wait()) && WEXITSTATUS(run.Wait()) == 0) << errors;
        runTime = std::min(runTime, std::chrono::steady_clock::now() - start);
    }
    ASSERT_EQ(ValueAfter(path, items), "value 1");

    std::mt19937 random(std::random_device{}());
    std::string current = "value 1";
    int killedInFlight = 0, replaced = 0;
    for (int i = 2; i < 2 + kKills; ++i) {
        const std::string next = "value " + std::to_string(i);
        // Half the kills anywhere in a run, half in its last stretch, where
        // the file is written and renamed.
        std::uniform_real_distribution<double> share = i % 2 ? std::uniform_real_distribution<double>(0.6, 1.05)
                                                             : std::uniform_real_distribution<double>(0.0, 1.1);
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(runTime * share(random));

        TProgram run(argv, env, false);
        ASSERT_TRUE(run.Started());
        run.Feed(next);
        std::this_thread::sleep_for(delay);
        run.Kill();
        const int status = run.Wait();
        if (WIFSIGNALED(status))
            ++killedInFlight;
        else
            ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << i << ": " << run.Errors();

        const std::optional<std::string> value = ValueAfter(path, items);
        ASSERT_TRUE(value.has_value()) << "the safe does not open after kill " << i;
        if (WIFEXITED(status)) {
            ASSERT_EQ(*value, next) << "run " << i << " finished";
        } else {
            ASSERT_TRUE(*value == current || *value == next) << "after kill " << i << ": " << *value;
        }
        if (*value == next && current != next)
            ++replaced;
        current = *value;
    }
    // A kill leaves at most the temporary file of the save it cut short.
    RecordProperty("kills_in_flight", killedInFlight);
    RecordProperty("values_replaced", replaced);
    RecordProperty("files_left", static_cast<int>(folder.entries().size()));
    std::cout << killedInFlight << " of " << kKills << " runs killed in flight, " << replaced << " replaced the value, "
              << folder.entries().size() - 1 << " temporary files left\n";
    EXPECT_GE(killedInFlight, kKills / 10) << "the kills came too late to test anything";
}

}  // namespace

#endif
