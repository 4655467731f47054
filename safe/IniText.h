// The text of an INI file read as the in-memory copy (safe/IniFile.h) reads
// it, line by line or by a scan for one section, so that a look-up in the
// text gives what the loaded copy gives; and, in the layout the copy saves,
// changed in place as the copy would change it.
//
// A line ends at CR, LF or CR LF; bytes 0 to 32 are blanks, trimmed from
// both ends of a line and of the parts of a line; empty lines and comments
// (first byte ';') hold nothing. "[name]" opens a section, "key=value"
// splits at the first "=". The text given here ends before its first zero
// byte already.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sealwick {

// One line that holds something.
struct TIniLine {
    enum class Kind {
        Section,  // "[name]": `name` is the section's name
        Key,  // "key=value"
        Other,  // a line without "=": `name` is the line
    };
    Kind kind;
    std::string_view name;
    std::string_view value;  // Key only
};

// Reads the lines of a text in order, skipping those that hold nothing.
class TIniLineReader {
public:
    explicit TIniLineReader(std::string_view text, std::size_t from = 0) : text_(text), pos_(from) {}
    // The next line; false at the end of the text.
    bool Next(TIniLine& line);
    // Where the next line begins.
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    std::size_t pos_;
};

// Where the first section named `name` (ASCII letter case aside) stands:
// where its "[name]" line begins (after the blanks ahead of "[") and where
// its lines begin, just after that line.
struct TIniSectionAt {
    std::size_t header;
    std::size_t body;
};
// That section; none when no section has that name. `scanned` gets how far
// the scan read: to the body, or the whole text.
std::optional<TIniSectionAt> FindIniSection(std::string_view text, std::string_view name, std::size_t& scanned);

// Whether `text` is exactly what the copy saves of it: each section's
// "[name]" line, its lines as "key=value" or the line alone, all trimmed,
// and an empty line after each section, every line ending in CR LF, with
// nothing before the first section. Such a text can take a change in place.
bool IsSavedIniLayout(std::string_view text);

// Changes to a text in the saved layout that keep it in that layout and
// give the bytes the copy saves after the same change. `cost` grows by the
// bytes each read or moved.
//
// TMemIniFile::WriteString: the first line of `key` in the first section
// named `section` set to "key=value", or added to that section, or a new
// section at the end. False, changing nothing, when that line or the
// section's "[section]" line would not read back as written (blanks to
// trim, a line break, "=" in the key, a comment).
bool WriteIniValueInText(std::string& text, std::string_view section, std::string_view key, std::string_view value,
                         std::size_t& cost);
// TMemIniFile::EraseSection: the first section named `name` cut out with
// its lines; nothing when there is none.
void EraseIniSectionInText(std::string& text, std::string_view name, std::size_t& cost);

}  // namespace sealwick
