/*
 * Judges a safe's shape from the text alone, decrypting nothing: raw bytes are first loaded into
 * an in-memory INI object, and one section that fails the test refuses the whole file.
 */
#include "safe/SafeShape.h"

#include <algorithm>
#include <string>

#include "safe/IniFile.h"

namespace sealwick {

namespace {

bool isBase64Letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Base64 with "=" padding of a whole number of 8-byte blocks.
bool looksEncrypted(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    // Text of "=" alone, such as "====", finds no other letter; the subtraction then wraps round
    // to 4, which the limit of 2 refuses.
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    if (padding > 2 || !std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isBase64Letter))
        return false;
    // Twelve characters with one "=" hold 12 / 4 * 3 - 1 = 8 bytes, one block.
    return (text.size() / 4 * 3 - padding) % 8 == 0;
}

}  // namespace

std::optional<std::size_t> SafeItemCount(std::string_view bytes)
{
    TMemIniFile ini = TMemIniFile::Empty(std::string());
    ini.SetText(bytes);
    return SafeItemCount(ini);
}

std::optional<std::size_t> SafeItemCount(const TMemIniFile& ini)
{
    const std::vector<std::string> sections = ini.ReadSections();
    if (sections.empty())
        return std::nullopt;
    for (const std::string& section : sections)
        if (!looksEncrypted(section) || !looksEncrypted(ini.ReadString(section, "value")))
            return std::nullopt;
    return sections.size() - 1;
}

}  // namespace sealwick
