// `sealwick-cli lock` of many files stopped at random moments, by SIGKILL
// (as a crash would) and by SIGINT (Ctrl-C): for every input there is either
// no output or a whole one that unlocks to the input, an older output is
// never lost to a Ctrl-C, and no temporary file is left.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(InterruptedLock, PosixOnly)
{
    GTEST_SKIP() << "stopping a child by SIGKILL and SIGINT at random moments is POSIX; under wine no console carries "
                    "a Ctrl+C to a child";
}
#else

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/Operations.h"
#include "platform/Stream.h"
#include "tests/support/FaultKit.h"
#include "tests/support/ProcessKit.h"

using namespace sealwick;

namespace {

constexpr int kKills = 120;
constexpr int kFiles = 200;
const std::string kPassword = "kill-me";
const std::string kPasswordVariable = "SEALWICK_FAULTS_PASSWORD";

std::string Unlocked(const std::string& locked)
{
    TMemoryStream in(locked), out;
    create_cipher(TMethod::Blowfish, kPassword)->DecryptStream(in, out);
    return out.ToString();
}

TEST(InterruptedLock, AStopAtAnyMomentLeavesEachOutputWholeOrAbsent)
{
    TestFolder folder;
    std::vector<std::string> argv = {SEALWICK_CLI_PATH, "--password-env", kPasswordVariable, "-q", "lock"};
    std::vector<std::string> inputs;
    std::set<std::string> known;
    for (int i = 0; i < kFiles; ++i) {
        // Small files of many sizes, and one large enough to be worked on
        // alone, in pieces.
        const std::size_t size = i == kFiles / 2 ? (6u << 20) : static_cast<std::size_t>(i) * 211 % 30000;
        const std::string name = "file" + std::to_string(i);
        inputs.push_back(folder / name);
        write_file(inputs.back(), Noise(size, static_cast<unsigned>(i)));
        argv.push_back(inputs.back());
        known.insert({name, name + ".locked"});
    }
    const std::vector<std::string> env = {kPasswordVariable + "=" + kPassword};
    const auto removeOutputs = [&] {
        for (const std::string& input : inputs)
            std::filesystem::remove(input + ".locked");
    };

    // The quickest of three whole runs tells how long one takes.
    auto runTime = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < 3; ++i) {
        removeOutputs();
        const auto start = std::chrono::steady_clock::now();
        TProgram run(argv, env, false);
        ASSERT_TRUE(run.Started());
        run.Feed("");
        const std::string errors = run.Errors();
        ASSERT_TRUE(WIFEXITED(run.Wait()) && WEXITSTATUS(run.Wait()) == 0) << errors;
        runTime = std::min(runTime, std::chrono::steady_clock::now() - start);
    }
    std::map<std::string, std::string> expected;
    for (const std::string& input : inputs) {
        expected[input] = read_file(input + ".locked");
        ASSERT_TRUE(Unlocked(expected[input]) == read_file(input)) << input;
    }

    std::mt19937 random(std::random_device{}());
    std::uniform_real_distribution<double> share(0.0, 1.1);
    int inFlight = 0, outputsLeft = 0;
    for (int i = 0; i < kKills; ++i) {
        // A crash finds the folder without outputs; a Ctrl-C finds the
        // outputs of the run before it, to be replaced.
        const bool crash = i % 2 == 0;
        if (crash)
            removeOutputs();
        std::set<std::string> before;
        for (const std::string& input : inputs)
            if (std::filesystem::exists(input + ".locked"))
                before.insert(input);

        TProgram run(argv, env, false);
        ASSERT_TRUE(run.Started());
        run.Feed("");
        std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(runTime * share(random)));
        run.Kill(crash ? SIGKILL : SIGINT);
        const int status = run.Wait();
        if (WIFSIGNALED(status)) {
            ++inFlight;
            ASSERT_EQ(WTERMSIG(status), crash ? SIGKILL : SIGINT) << "run " << i;
        } else {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << i << ": " << run.Errors();
        }

        for (const std::string& input : inputs) {
            const std::string output = input + ".locked";
            if (std::filesystem::exists(output)) {
                ASSERT_TRUE(read_file(output) == expected[input]) << "run " << i << ": " << output << " is not whole";
                outputsLeft += crash ? 1 : 0;
            } else {
                ASSERT_FALSE(WIFEXITED(status)) << "run " << i << " finished without " << output;
                ASSERT_EQ(before.count(input), 0u) << "run " << i << ": a Ctrl-C lost the older " << output;
            }
        }
        for (const std::string& entry : folder.entries())
            ASSERT_TRUE(known.count(entry) != 0) << "run " << i << " left " << entry;
    }
    RecordProperty("stopped_in_flight", inFlight);
    std::cout << inFlight << " of " << kKills << " runs stopped in flight; the crashes left " << outputsLeft
              << " whole outputs\n";
    EXPECT_GE(inFlight, kKills / 10) << "the stops came too late to test anything";
}

}  // namespace

#endif
