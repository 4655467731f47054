#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "platform/LargeBuffer.h"

using namespace sealwick;

namespace {

char Pattern(std::size_t i)
{
    return static_cast<char>(i * 131 + i / 4099);
}

// Sizes on both sides of a page and of a large page, where the mapping is
// cut to its aligned part: every byte must be there, to the last one.
class LargeBufferSizes : public testing::TestWithParam<std::size_t> {};

TEST_P(LargeBufferSizes, HoldsEveryByteAndMovesThem)
{
    const std::size_t size = GetParam();
    TLargeBuffer buffer(size);
    ASSERT_EQ(buffer.size(), size);
    for (std::size_t i = 0; i < size; ++i)
        buffer.data()[i] = Pattern(i);

    TLargeBuffer moved(std::move(buffer));
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    TLargeBuffer assigned(1);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i)
        wrong += assigned.data()[i] != Pattern(i);
    EXPECT_EQ(wrong, 0u);
}

constexpr std::size_t kMiB = std::size_t{1} << 20;
INSTANTIATE_TEST_SUITE_P(Sizes, LargeBufferSizes,
                         testing::Values(std::size_t{1}, std::size_t{4097}, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1,
                                         9 * kMiB + 12345));

TEST(LargeBuffer, AnEmptyOneHoldsNothing)
{
    TLargeBuffer empty(0);
    EXPECT_EQ(empty.size(), 0u);
    TLargeBuffer none;
    none = std::move(empty);
    EXPECT_EQ(none.data(), nullptr);
}

}  // namespace
