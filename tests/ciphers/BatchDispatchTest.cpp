// Large runs of blocks are split across the cores and give the portable
// loops' bytes; message-sized work starts no thread at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ThreadPool.h"
#include "tests/support/FastSupport.h"

using namespace sealwick;

TEST(LargeBatches, SplitAcrossCoresEqualPortable)
{
    // Long enough to be split, with a ragged end.
    for (const auto& m : kMethods)
        for (const bool encrypt : {true, false}) {
            const std::size_t blocks = 3 * kMiB / m.Block + 37;
            std::string data = random_string(blocks * m.Block, 11);
            std::string expected = data;
            m.Portable(reinterpret_cast<std::uint8_t*>(expected.data()), blocks, encrypt);
            m.Batch(reinterpret_cast<std::uint8_t*>(data.data()), blocks, encrypt);
            EXPECT_TRUE(data == expected) << m.Name << ", encrypt " << encrypt;
        }
}

#if defined(__linux__)
// Runs in a fresh process, so only this test's work counts; the threads are
// counted in /proc.
TEST(BatchDispatchDeathTest, MessageSizedWorkStartsNoThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Up to the size of a large message and its encrypted text.
            for (const auto& m : kMethods) {
                TMemoryStream in(random_string(1500000, 81));
                run(m, in, true);
            }
            std::size_t threads = 0;
            for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task"))
                ++threads;
            std::exit(!thread_pool_started() && threads == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif
