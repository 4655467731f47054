// Telling a safe file by its shape alone, without its password.
#include <gtest/gtest.h>

#include <string>

#include "SafeText.h"
#include "safe/SafeShape.h"

using namespace sealwick;

// SafeItemCount gets the bytes and no key. It leaves the validation section out of the count, so a
// new safe gives 0, while nullopt means that the bytes are no safe at all.
TEST(SafeShape, CountsTheItemsOfEverySafeAndOnlyOfSafes)
{
    const SafeKey des = AllMethods()[1];
    const SafeKey rijndael = AllMethods()[3];
    const std::string label = des.Enc("label"), value = des.Enc("value");
    // "hand edited" has a comment line, spaces around name and value, and bare line feeds. Its two
    // sections count as 1, the first being taken for the validation section although it decrypts
    // to "label": without a key its text cannot be checked.
    const struct {
        const char* label;
        std::string bytes;
        std::optional<std::size_t> items;
    } cases[] = {
        {"new safe", SafeText(des), 0},
        {"three items", SafeText(des, {{"a", "1"}, {"b", ""}, {"c", std::string(100, 'x')}}), 3},
        {"16-byte blocks", SafeText(rijndael, {{"a", "1"}}), 1},
        {"hand edited",
         "; mine\n[ " + label + " ]\n value = " + value + "\n[" + des.Enc("x") + "]\nvalue=" + value + "\n", 1},
        {"empty file", "", std::nullopt},
        {"text", "hello\r\n", std::nullopt},
        {"plain INI", "[section]\r\nvalue=1\r\n", std::nullopt},
        {"plain value", "[" + label + "]\r\nvalue=plain\r\n", std::nullopt},
        {"no value", "[" + label + "]\r\nother=" + value + "\r\n", std::nullopt},
        {"not whole blocks", "[" + label + "]\r\nvalue=AAAA\r\n", std::nullopt},
        {"one safe section, one plain", SafeText(des) + "[x]\r\nvalue=1\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SafeItemCount(c.bytes), c.items);
    }
}
