#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace sealwick {
namespace {

// The holes are filled in order, a part is never read as a text with holes,
// and an odd count of parts neither crashes nor loses text.
TEST(FillMessage, FillsHolesInOrderAndNeverInsideAPart)
{
    struct Case {
        std::string_view text;
        std::initializer_list<std::string_view> parts;
        std::string_view filled;
    };
    for (const Case& c : {Case{"The {} bytes written to {} are incomplete",
                               {"12", "out.bin"},
                               "The 12 bytes written to out.bin are incomplete"},
                          Case{"File {} changed", {"a{}b"}, "File a{}b changed"}, Case{"{}{}", {"x", "y"}, "xy"},
                          Case{"Hole {} and {}", {"one"}, "Hole one and {}"}, Case{"No hole", {"dropped"}, "No hole"},
                          Case{"{}", {""}, ""}}) {
        EXPECT_EQ(fill_message(c.text, c.parts), c.filled) << c.text;
    }
}

}  // namespace
}  // namespace sealwick
