/*
 * Checks that secure_wipe zeroes just the bytes it is given, and that a WipeOnExit guard zeroes
 * its array when its scope ends, whether by normal flow or by a throw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/Wipe.h"

using namespace sealwick;

namespace {
bool allZero(const std::array<std::uint8_t, 32>& a)
{
    for (auto b : a)
        if (b != 0)
            return false;
    return true;
}
}  // namespace

TEST(Wipe, WipesTheGivenRangeOnly)
{
    std::array<std::uint8_t, 32> key;
    key.fill(0xA5);
    // Offset 4 and length 8 cover indexes 4 to 11; indexes 0 to 3 and 12 to 31 must keep 0xA5.
    secure_wipe(key.data() + 4, 8);
    for (std::size_t i = 0; i < key.size(); ++i)
        EXPECT_EQ(key[i], (i >= 4 && i < 12) ? 0 : 0xA5) << i;
    secure_wipe(nullptr, 0);  // harmless
}

TEST(Wipe, WipeOnExitWipesAtScopeEndAlsoOnException)
{
    std::array<std::uint8_t, 32> key;
    key.fill(0x5A);
    {
        WipeOnExit guard(key);
        EXPECT_FALSE(allZero(key)) << "the key stays usable inside the scope";
    }
    EXPECT_TRUE(allZero(key));

    key.fill(0x5A);
    try {
        WipeOnExit guard(key);
        throw std::runtime_error("failure");
    } catch (const std::runtime_error&) {}
    EXPECT_TRUE(allZero(key));
}
