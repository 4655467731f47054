#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ScopeExit.h"

using namespace sealwick;

// The guards that wipe secrets and clear busy flags rely on the action
// running once at every way out of the scope, and not before.
TEST(ScopeExit, RunsOnceAtTheEndOfTheScopeAlsoWhenAnExceptionLeavesIt)
{
    int runs = 0;
    {
        const TScopeExit guard([&runs] { ++runs; });
        EXPECT_EQ(runs, 0);
    }
    EXPECT_EQ(runs, 1);

    runs = 0;
    const auto leaveEarly = [&runs](bool early) {
        const TScopeExit guard([&runs] { ++runs; });
        if (early)
            return;
        ++runs;  // not reached by the early way out
    };
    leaveEarly(true);
    EXPECT_EQ(runs, 1);

    runs = 0;
    EXPECT_THROW(
        {
            const TScopeExit guard([&runs] { ++runs; });
            throw std::runtime_error("out");
        },
        std::runtime_error);
    EXPECT_EQ(runs, 1);
}
