#include "safe/IniText.h"

#include <cstring>

#include "safe/IniFile.h"

namespace sealwick {

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// A blank that does not end the line.
bool isBlankInLine(char c)
{
    return isBlank(c) && c != '\r' && c != '\n';
}

bool endsLine(char c)
{
    return c == '\r' || c == '\n';
}

char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Whether the text from `from` on holds blanks, if any, and then `name`
// (ASCII letter case aside): true for every section line that opens at
// `from` - 1 with that non-empty name, and for few others.
bool startsWithName(std::string_view text, std::size_t from, std::string_view name)
{
    while (from < text.size() && isBlankInLine(text[from]))
        ++from;
    if (text.size() - from < name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (foldAscii(text[from + i]) != foldAscii(name[i]))
            return false;
    return true;
}

}  // namespace

bool TIniLineReader::Next(TIniLine& out)
{
    const std::size_t size = text_.size();
    while (pos_ < size) {
        // A plain loop: find_first_of looks each character up in its set.
        std::size_t end = pos_;
        while (end < size && !endsLine(text_[end]))
            ++end;
        const std::string_view line = trim(text_.substr(pos_, end - pos_));
        pos_ = end < size ? end + 1 : size;
        if (end < size && text_[end] == '\r' && pos_ < size && text_[pos_] == '\n')
            ++pos_;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            out = {TIniLine::Kind::Section, trim(line.substr(1, line.size() - 2)), {}};
        } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
            out = {TIniLine::Kind::Key, trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
        } else {
            out = {TIniLine::Kind::Other, line, {}};
        }
        return true;
    }
    return false;
}

std::optional<TIniSectionAt> FindIniSection(std::string_view text, std::string_view name, std::size_t& scanned)
{
    // Only a "[" can open a section, and memchr finds those far faster than
    // the lines can be read one by one; most of them are then told apart
    // from the name by the bytes that follow.
    const std::size_t size = text.size();
    std::size_t pos = 0;
    while (pos < size) {
        const void* hit = std::memchr(text.data() + pos, '[', size - pos);
        if (!hit)
            break;
        const auto open = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        pos = open + 1;
        // It opens a section only as the first byte of its line that is no
        // blank.
        std::size_t start = open;
        while (start > 0 && isBlankInLine(text[start - 1]))
            --start;
        if (start > 0 && !endsLine(text[start - 1]))
            continue;
        if (!name.empty() && !startsWithName(text, open + 1, name))
            continue;
        // The whole line, read as the copy reads it.
        TIniLineReader reader(text, start);
        TIniLine line;
        if (reader.Next(line) && line.kind == TIniLine::Kind::Section && SameIniName(line.name, name)) {
            scanned = reader.Position();
            return TIniSectionAt{start, reader.Position()};
        }
        pos = reader.Position();
    }
    scanned = size;
    return std::nullopt;
}

namespace {

// Whether `bytes` are the line as the copy saves it, with its CR LF.
bool isSavedLine(std::string_view bytes, const TIniLine& line)
{
    if (!bytes.ends_with("\r\n"))
        return false;
    bytes.remove_suffix(2);
    switch (line.kind) {
    case TIniLine::Kind::Section:
        return bytes.size() == line.name.size() + 2 && bytes.front() == '[' && bytes.back() == ']' &&
               bytes.substr(1, line.name.size()) == line.name;
    case TIniLine::Kind::Key:
        return bytes.size() == line.name.size() + 1 + line.value.size() && bytes.starts_with(line.name) &&
               bytes[line.name.size()] == '=' && bytes.ends_with(line.value);
    case TIniLine::Kind::Other:
        return bytes == line.name;
    }
    return false;
}

}  // namespace

bool IsSavedIniLayout(std::string_view text)
{
    // Each line read must be the bytes it took, but for the one empty line
    // ahead of every section after the first.
    TIniLineReader reader(text);
    TIniLine line;
    std::size_t pos = 0;
    bool inSection = false;
    while (reader.Next(line)) {
        std::string_view bytes = text.substr(pos, reader.Position() - pos);
        pos = reader.Position();
        if (line.kind == TIniLine::Kind::Section && inSection) {
            if (!bytes.starts_with("\r\n"))
                return false;
            bytes.remove_prefix(2);
        }
        if ((!inSection && line.kind != TIniLine::Kind::Section) || !isSavedLine(bytes, line))
            return false;
        inSection = true;
    }
    return inSection ? text.substr(pos) == "\r\n" : text.empty();
}

namespace {

// In a text in the saved layout, the first section of `name`: its bytes
// from its "[name]" line to the next section's (or the end), where its lines
// end (at the empty line after them), and its first line of `key`.
struct TBlock {
    std::size_t header;
    std::size_t linesEnd;
    std::size_t end;
    std::size_t keyLine = std::string::npos;
    std::size_t keyLineEnd = 0;
};

std::optional<TBlock> findBlock(std::string_view text, std::string_view name, std::string_view key, std::size_t& cost)
{
    std::size_t read = 0;
    const std::optional<TIniSectionAt> at = FindIniSection(text, name, read);
    cost += read;
    if (!at)
        return std::nullopt;
    TBlock block{at->header, 0, 0};
    TIniLineReader lines(text, at->body);
    for (TIniLine line;;) {
        const std::size_t lineStart = lines.Position();
        if (!lines.Next(line) || line.kind == TIniLine::Kind::Section) {
            block.linesEnd = lineStart;
            block.end = lineStart + 2;
            break;
        }
        if (block.keyLine == std::string::npos && line.kind == TIniLine::Kind::Key && SameIniName(line.name, key)) {
            block.keyLine = lineStart;
            block.keyLineEnd = lines.Position();
        }
    }
    cost += block.end - at->body;
    return block;
}

// Whether `line` is read as one line of that kind, name and value.
bool readsBackAs(std::string_view line, TIniLine::Kind kind, std::string_view name, std::string_view value)
{
    TIniLineReader reader(line);
    TIniLine read;
    return reader.Next(read) && reader.Position() == line.size() && read.kind == kind && read.name == name &&
           read.value == value;
}

}  // namespace

bool WriteIniValueInText(std::string& text, std::string_view section, std::string_view key, std::string_view value,
                         std::size_t& cost)
{
    std::string line = std::string(key) + "=" + std::string(value);
    const std::string header = "[" + std::string(section) + "]";
    if (!readsBackAs(line, TIniLine::Kind::Key, key, value) ||
        !readsBackAs(header, TIniLine::Kind::Section, section, {}))
        return false;
    line += "\r\n";
    if (const std::optional<TBlock> block = findBlock(text, section, key, cost)) {
        const std::size_t at = block->keyLine != std::string::npos ? block->keyLine : block->linesEnd;
        text.replace(at, block->keyLineEnd > at ? block->keyLineEnd - at : 0, line);
        cost += text.size() - at;
    } else {
        const std::string added = header + "\r\n" + line + "\r\n";
        text.append(added);
        cost += added.size();
    }
    return true;
}

void EraseIniSectionInText(std::string& text, std::string_view name, std::size_t& cost)
{
    if (const std::optional<TBlock> block = findBlock(text, name, {}, cost)) {
        text.erase(block->header, block->end - block->header);
        cost += text.size() - block->header;
    }
}

}  // namespace sealwick
