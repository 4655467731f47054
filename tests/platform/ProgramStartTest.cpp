// A secret taken from the environment leaves no copy there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ProgramStart.h"
#include "tests/support/Environment.h"

#if defined(_WIN32)
#include <windows.h>
#endif

using namespace sealwick;

namespace {

TEST(ProgramStart, AnEnvironmentSecretIsOverwrittenOnceTaken)
{
    const std::string marker = "env-Marker-7Qz";
    set_environment("SW_TEST_SECRET", marker.c_str());
    // Where the C library keeps the value: it must not hold it afterwards.
    const char* kept = std::getenv("SW_TEST_SECRET");
    ASSERT_NE(kept, nullptr);
    // The length is taken before the secret is: once the value is overwritten, strlen could stop
    // at a zero byte and hide what lies behind it.
    const std::size_t length = std::strlen(kept);

    const std::optional<TSecret> taken = TakeEnvironmentSecret("SW_TEST_SECRET");
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->View(), marker);
    // Pointer and saved length together let the search cover all 14 bytes, even past a zero.
    // Looking for the middle part alone also finds a value that lost only its ends.
    EXPECT_EQ(std::string(kept, length).find("Marker"), std::string::npos) << "the value is left where it was";
    EXPECT_EQ(std::getenv("SW_TEST_SECRET"), nullptr) << "the variable goes";
#if defined(_WIN32)
    EXPECT_EQ(GetEnvironmentVariableW(L"SW_TEST_SECRET", nullptr, 0), 0u) << "the system's block loses it too";
#endif
    EXPECT_FALSE(TakeEnvironmentSecret("SW_TEST_SECRET").has_value());
}

TEST(ProgramStart, AnEmptyVariableIsSetAndEmpty)
{
#if defined(_WIN32)
    GTEST_SKIP() << "an empty value removes a variable on Windows";
#else
    set_environment("SW_TEST_EMPTY", "");
    // A variable that is set but empty gives an optional holding an empty secret; an unset one
    // gives no value at all.
    const std::optional<TSecret> taken = TakeEnvironmentSecret("SW_TEST_EMPTY");
    ASSERT_TRUE(taken.has_value());
    EXPECT_TRUE(taken->Empty());
#endif
}

}  // namespace
