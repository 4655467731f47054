// The in-memory copy of an INI file that holds an open safe.
//
// Sections keep their file order; names are matched without regard to ASCII
// letter case, the first of equal names winning. Lookups go through an index,
// so a safe of 100,000 items costs no more per lookup than a safe of ten.
// The lines are read as safe/IniText.h says.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace sealwick {

// Whether two section or key names are one name to the copy: equal but for
// ASCII letter case.
bool SameIniName(std::string_view a, std::string_view b);
// `name` with its ASCII letters in lower case: equal for names that
// SameIniName takes as one.
std::string FoldedIniName(std::string_view name);

// How a text is loaded into the copy. Whole: the copy is built at once.
// ForLookups, for work on a few sections of a large file: the text is kept
// as it was read, and look-ups scan it for the first section of their name
// (each as far as that section), which costs a small part of building the
// copy. A text in the layout the copy saves takes WriteString and
// EraseSection in place (when what is written reads back as written), and
// is saved as it stands. The copy is built at a listing or any other
// change, or once look-ups and changes have read the text a few times
// over. Every answer and every saved byte is the one the built copy gives.
// Until built, such a copy is not safe from several threads at once, not
// even for look-ups.
enum class TIniLoad { Whole, ForLookups };

class TMemIniFile {
public:
    // Loads `fileName`; a name that names no file gives an empty copy. A file
    // that exists but cannot be read raises EFOpenError.
    explicit TMemIniFile(std::string fileName, TIniLoad load = TIniLoad::Whole);
    // An empty copy for `fileName`, without reading the file.
    static TMemIniFile Empty(std::string fileName);
    ~TMemIniFile();
    TMemIniFile(TMemIniFile&&) noexcept;
    TMemIniFile& operator=(TMemIniFile&&) noexcept;

    const std::string& FileName() const;

    // Replaces the copy by the text of an INI file (the loading rules: a
    // zero byte ends the text).
    void SetText(std::string_view text, TIniLoad load = TIniLoad::Whole);
    // As SetText, taking the text's buffer rather than a copy of it.
    void TakeText(std::string&& text, TIniLoad load = TIniLoad::Whole);
    // Whether the text last loaded held anything after a zero byte, which
    // the copy then lacks (zero bytes and blanks after it hold nothing).
    bool LostTextAfterZero() const;
    // The copy in the saved layout: "[name]", "key=value" lines, an empty
    // line after each section, every line ending in CR LF.
    std::string GetText() const;

    // True when a section of that name exists and holds at least one line.
    bool SectionExists(std::string_view section) const;
    // The value of `key` in `section`, or none when either is missing.
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    // The value of `key` in `section`, or `defaultValue` when either is missing.
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // Sets the key's line in place; a missing section is appended at the end.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key's line from the section (the first section of that
    // name); nothing when either is missing.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes the section with all its lines.
    void EraseSection(std::string_view section);
    // All section names in file order.
    std::vector<std::string> ReadSections() const;
    // The first section's name, or none in an empty copy.
    std::optional<std::string> FirstSection() const;
    // Drops every section.
    void Clear();
    // Makes room for `sections` sections in all, so that adding up to that
    // many moves and rehashes nothing.
    void Reserve(std::size_t sections);

    // Writes the copy to FileName() whole or not at all (a temporary file
    // beside it, flushed, renamed over it). Raises EFCreateError(FileName())
    // and leaves the old file as it was on any failure. A new file is
    // readable and writable by its owner only. With MustNotExist the file is
    // written only under a name that no file has (EFExistsError otherwise).
    // `isTheFileRead`, when set, lets the save replace only the file it
    // approves of (TAtomicFile::ReplaceOnly): EFChangedError otherwise, and
    // nothing written.
    void UpdateFile(TTargetRule rule = TTargetRule::Replace,
                    std::function<bool(const std::string&)> isTheFileRead = {}) const;

private:
    TMemIniFile();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sealwick
