// A password given in the environment is gone from the running program's
// environment (what /proc/PID/environ shows) once it has been read.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(PasswordEnvironment, LinuxOnly)
{
    GTEST_SKIP() << "another process's environment is read through /proc; the Windows side is tested in "
                    "ProgramStart.AnEnvironmentSecretIsOverwrittenOnceTaken";
}
#else

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/ProcessKit.h"

namespace {

const std::string kMarker = "Env7Qz!x";

// The environment as the system shows it, or none when it may not be read.
std::optional<std::string> EnvironmentOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return text;
}

// Each command that takes the password this way, waiting on its standard
// input (or its lock) after reading it.
TEST(PasswordEnvironment, TheValueLeavesTheEnvironmentOnceRead)
{
    const char* commands[] = {"encrypt", "decrypt"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        TProgram run({SEALWICK_CLI_PATH, "--password-env", "SW_ENV_PASSWORD", "-m", "des", command},
                     {"SW_ENV_PASSWORD=" + kMarker}, false);
        ASSERT_TRUE(run.Started());
        // The program reads the password, then waits for its input.
        std::optional<std::string> seen;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = EnvironmentOf(run.Pid());
            if (!seen)
                GTEST_SKIP() << "the program is not dumpable: only root may read its environment";
        } while (seen->find(kMarker) != std::string::npos && std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(seen->find(kMarker), std::string::npos) << "the password stays in /proc/PID/environ";
        EXPECT_NE(seen->find("PATH="), std::string::npos) << "the rest of the environment is read at all";
        run.Feed(std::string(command) == "encrypt" ? "text" : "");
        run.Wait();
    }
}

}  // namespace
#endif
