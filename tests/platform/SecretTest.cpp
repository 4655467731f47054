// TSecret: its bytes, however few, are on secret pages; nothing it leaves
// behind (a string it took over, a buffer it outgrew, a tail it dropped)
// still holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Secret.h"

using namespace sealwick;

namespace {

bool Holds(const char* at, std::size_t size, char c)
{
    return std::find(at, at + size, c) != at + size;
}

TEST(Secret, EveryFormLiesOnLockedPages)
{
    if (secure_memory_use().lockLimit < (64 << 10))
        GTEST_SKIP() << "the lock limit is below 64 KiB here";
    std::string longText(100, 'x');
    const TSecret secrets[] = {TSecret::Copy("p"), TSecret::OfSize(1), TSecret(std::string("pw")),
                               TSecret(std::move(longText)), TSecret::OfSize(5000)};
    for (const TSecret& secret : secrets) {
        SCOPED_TRACE(secret.Size());
        EXPECT_TRUE(secure_block_locked(secret.Data())) << "a short secret is kept in the object";
    }
}

TEST(Secret, TakingAStringOverWipesItsBuffer)
{
    for (const std::size_t size : {std::size_t{5}, std::size_t{300}}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'K');
        const char* buffer = bytes.data();
        const std::size_t capacity = bytes.capacity();
        const TSecret secret(std::move(bytes));
        EXPECT_EQ(secret.View(), std::string(size, 'K'));
        // The string keeps its buffer (short or long) after the copy.
        ASSERT_EQ(bytes.data(), buffer);
        EXPECT_FALSE(Holds(buffer, capacity, 'K'));
    }
}

TEST(Secret, GrowingAndShrinkingLeaveNoCopy)
{
    TSecret secret;
    secret.Append("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");  // 40 bytes
    const char* first = secret.Chars();
    secret.Append(std::string(200, 'B'));
    ASSERT_NE(secret.Chars(), first) << "grew into a new block";
    EXPECT_EQ(secret.View(), std::string(40, 'A') + std::string(200, 'B'));
    // The pages of the block it left stay mapped in the pool; past the pool's
    // link the block is zero.
    EXPECT_FALSE(Holds(first + sizeof(void*), 40 - sizeof(void*), 'A'));

    const char* data = secret.Chars();
    secret.Resize(10);
    EXPECT_EQ(secret.View(), std::string(10, 'A'));
    EXPECT_FALSE(Holds(data + 10, 230, 'B')) << "the dropped tail is wiped";
    secret.Resize(12);
    EXPECT_EQ(secret.View(), std::string(10, 'A') + std::string(2, '\0')) << "growing adds zeros";

    TSecret moved(std::move(secret));
    EXPECT_TRUE(secret.Empty());
    EXPECT_EQ(moved.Size(), 12u);
    moved.Wipe();
    EXPECT_TRUE(moved.Empty());
    EXPECT_FALSE(Holds(data, 12, 'A'));
}

}  // namespace
