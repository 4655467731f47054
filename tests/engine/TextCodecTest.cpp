#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextCodec.h"

using namespace sealwick;

namespace {

struct Case {
    const char* name;
    std::string text;  // UTF-8
    std::string bytes;  // what the engine gets
};

// Texts typed on a Western Windows system give their Windows-1252 bytes;
// anything else keeps every character as UTF-8.
const std::vector<Case> kCases = {
    {"empty", "", ""},
    {"ASCII", "Hello, World! 123", "Hello, World! 123"},
    {"control bytes and zero", std::string("a\0\t\r\n", 5), std::string("a\0\t\r\n", 5)},
    {"accent", "caf\u00E9", "caf\xE9"},
    {"umlauts, sharp s, euro", "Gr\u00FC\u00DFe \u20AC",
     "Gr\xFC\xDF"
     "e \x80"},
    {"Windows-1252 punctuation", "\u201Cquoted\u201D \u2026 \u2122 \u0178", "\x93quoted\x94 \x85 \x99 \x9F"},
    {"the five unassigned bytes", "\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
    {"Cyrillic", "\u041F\u0440\u0438\u0432\u0435\u0442", "\u041F\u0440\u0438\u0432\u0435\u0442"},
    {"CJK", "\u5BC6\u7801", "\u5BC6\u7801"},
    {"emoji", "\U0001F511 key", "\U0001F511 key"},
    {"Latin-1 mixed with Cyrillic stays UTF-8", "caf\u00E9 \u0414", "caf\u00E9 \u0414"},
    {"a control character Windows-1252 lacks", "\u0085", "\u0085"},
};

}  // namespace

TEST(TextCodec, TextsBecomeTheirBytesAndComeBackExactly)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text_to_bytes(c.text), c.bytes);
        EXPECT_EQ(bytes_to_text(c.bytes), c.text);
    }
}

TEST(TextCodec, AnyBytesDecodeToValidText)
{
    // What a wrong password decrypts to: arbitrary bytes, read as Windows-1252.
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string text = bytes_to_text(every);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_EQ(text_to_bytes(text), every);
}

TEST(TextCodec, ContrivedWindows1252ThatSpellsUtf8IsTheOneLoss)
{
    // "Ð”" is D0 94 in Windows-1252, which is also the UTF-8 of "Д".
    EXPECT_EQ(text_to_bytes("\u00D0\u201D"), "\xD0\x94");
    EXPECT_EQ(bytes_to_text("\xD0\x94"), "\u0414");
}

TEST(TextCodec, Utf8Validation)
{
    struct V {
        std::string bytes;
        bool valid;
    };
    const std::vector<V> cases = {
        {"plain", true},
        {"\u00E9\u20AC\U0010FFFF", true},
        {"\xC3", false},  // cut short
        {"\xC0\xAF", false},  // overlong "/"
        {"\xE0\x80\xAF", false},  // overlong, three bytes
        {"\xED\xA0\x80", false},  // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},  // a lone continuation byte
        {"\xFF", false},
    };
    for (const V& v : cases)
        EXPECT_EQ(is_valid_utf8(v.bytes), v.valid) << testing::PrintToString(v.bytes);
}
