/*
 * Decides which characters may stand in XML, finds the first that may not, and escapes text for
 * output. The reader uses the same character rule for whole documents and for single references.
 */
#include "safe/XmlText.h"

#include <cstdint>
#include <cstdio>

#include "engine/TextCodec.h"

namespace sealwick {

bool IsXmlCharacter(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Looking at bytes is enough: in UTF-8 a byte below 0x20 is always a character of its own, and
// surrogates or codes above U+10FFFF cannot occur.
std::optional<char32_t> FirstCharacterNotInXml(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x20 && !IsXmlCharacter(byte))
            return byte;
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF; the text is UTF-8.
        if (byte == 0xEF && i + 2 < utf8.size() && static_cast<std::uint8_t>(utf8[i + 1]) == 0xBF &&
            (static_cast<std::uint8_t>(utf8[i + 2]) & 0xFE) == 0xBE)
            return utf8[i + 2] == '\xBE' ? char32_t{0xFFFE} : char32_t{0xFFFF};
    }
    return std::nullopt;
}

std::string CharacterCode(char32_t c)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return code;
}

std::string Utf8Of(char32_t c)
{
    std::string out;
    append_utf8(out, c);
    return out;
}

// Unescaped stretches are copied whole: "a<b" appends "a", then "&lt;", then the rest from index
// 2, "b". Multi-byte characters contain no byte equal to an escaped one.
void AppendXmlText(TSecret& out, std::string_view utf8)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char* escaped = nullptr;
        switch (utf8[i]) {
        case '&':
            escaped = "&amp;";
            break;
        case '<':
            escaped = "&lt;";
            break;
        case '>':
            escaped = "&gt;";
            break;
        case '\r':
            escaped = "&#13;";
            break;
        default:
            continue;
        }
        out.Append(utf8.substr(from, i - from));
        out.Append(escaped);
        from = i + 1;
    }
    out.Append(utf8.substr(from));
}

}  // namespace sealwick
