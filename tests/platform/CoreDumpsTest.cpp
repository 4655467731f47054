// disable_core_dumps: a process that holds secrets and then crashes leaves
// no core file behind.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(CoreDumps, PosixOnly)
{
    GTEST_SKIP() << "core dumps, setrlimit, prctl and fork are POSIX";
}
#else

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/CoreDumps.h"

using namespace sealwick;

namespace {

// Runs in a child, since the change lasts for the rest of the process.
TEST(CoreDumps, ACrashAfterDisablingDumpsNothing)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!disable_core_dumps())
            ::_exit(10);
        rlimit limit{};
        if (::getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0)
            ::_exit(11);
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            ::_exit(12);
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child's checks failed with exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
}

}  // namespace
#endif
