#include "engine/TextCodec.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ScopeExit.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves
// unassigned stand for the control characters of the same value, so every
// byte has a character and every byte string decodes.
// clang-format off
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

char32_t cp1252_to_char(std::uint8_t byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : char32_t{byte};
}

std::optional<std::uint8_t> charToCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<std::uint8_t>(c);
    for (std::uint8_t i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<std::uint8_t>(0x80 + i);
    return std::nullopt;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Hands each character to `onChar`; false at the first fault.
template <class OnChar>
bool for_each_utf8_char(std::string_view s, OnChar onChar)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<std::uint8_t>(s[i]);
        std::size_t length;
        char32_t c;
        char32_t minimum;
        if (b0 < 0x80) {
            onChar(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            length = 2, c = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3, c = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4, c = b0 & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (s.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (b & 0x3F);
        }
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        onChar(c);
        i += length;
    }
    return true;
}

std::optional<std::vector<char32_t>> decodeUtf8(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    if (!for_each_utf8_char(s, [&](char32_t c) { out.push_back(c); })) {
        secure_wipe(out.data(), out.size() * sizeof(char32_t));
        return std::nullopt;
    }
    return out;
}

void put_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Passwords pass through here: the decoded characters and any abandoned
// partial result are wiped before their memory is given back.
auto wipe_chars_on_exit(std::optional<std::vector<char32_t>>& chars)
{
    return TScopeExit([&chars] {
        if (chars)
            secure_wipe(chars->data(), chars->capacity() * sizeof(char32_t));
    });
}

}  // namespace

bool is_valid_utf8(std::string_view bytes)
{
    // Nothing decoded is kept: a whole document costs no memory to check.
    return for_each_utf8_char(bytes, [](char32_t) {});
}

std::string text_to_bytes(std::string_view utf8Text)
{
    auto chars = decodeUtf8(utf8Text);
    const auto wipeChars = wipe_chars_on_exit(chars);
    if (!chars)
        return std::string(utf8Text);  // not text at all: pass the bytes through untouched
    std::string out(chars->size(), '\0');
    for (std::size_t i = 0; i < chars->size(); ++i) {
        const auto byte = charToCp1252((*chars)[i]);
        if (!byte) {
            secure_wipe(out.data(), out.size());
            return std::string(utf8Text);
        }
        out[i] = static_cast<char>(*byte);
    }
    return out;
}

std::string bytes_to_text(std::string_view bytes)
{
    auto chars = decodeUtf8(bytes);
    const auto wipeChars = wipe_chars_on_exit(chars);
    if (chars) {
        for (char32_t c : *chars)
            if (!charToCp1252(c))
                return std::string(bytes);
    }
    std::string out;
    out.reserve(bytes.size() * 3);  // no growth, so no unwiped copy is left behind
    for (char byte : bytes)
        put_utf8(out, cp1252_to_char(static_cast<std::uint8_t>(byte)));
    return out;
}

void append_utf8(std::string& out, char32_t c)
{
    put_utf8(out, c);
}

}  // namespace sealwick
