/*
 * Makes text fit to display by consuming it from the front, one ASCII byte or one UTF-8 sequence
 * at a time. Bytes from 0x80 up go to sequenceLength, which accepts a whole sequence or returns 0;
 * then a single byte is escaped and decoding starts again at the next one. Every step shortens the
 * view, so the loop ends.
 */
#include "cli/Escaped.h"

#include <cstdint>

#include "platform/FileQueries.h"

namespace sealwick {

namespace {

// Writes exactly `digits` digits, highest first and zero-padded: 0x1B with two digits starts at
// shift 4 and gives "1b".
void appendHex(std::string& out, const char* prefix, unsigned value, int digits)
{
    static const char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

// The length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t sequenceLength(std::string_view s)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    // Read unchecked, so `s` must not be empty.
    const std::uint8_t lead = byte(0);
    std::size_t length;
    std::uint32_t min;
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and F5 upwards
    // would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < length)
        return 0;
    // The mask keeps the lead byte's payload bits: for E2 82 AC it is 0x0F, and the code grows
    // from 0x2 to 0x82 to 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Well-formed bit patterns can still be invalid: E0 80 80 decodes to 0, below the minimum of
    // 0x800, and surrogates are refused too.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::string Escaped(std::string_view text)
{
    static const bool separator = BackslashSeparatesFolders();
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text.front());
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(text);
            if (length == 0) {
                appendHex(out, "\\x", c, 2);
                text.remove_prefix(1);
                continue;
            }
            // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
            const auto second = static_cast<std::uint8_t>(text[1]);
            if (c == 0xC2 && second <= 0x9F)
                appendHex(out, "\\u00", second, 2);
            else
                out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        switch (c) {
        case '\\':
            out += separator ? "\\" : "\\\\";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\v':
            out += "\\v";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                appendHex(out, "\\x", c, 2);
            else
                out += static_cast<char>(c);
        }
        text.remove_prefix(1);
    }
    return out;
}

}  // namespace sealwick
