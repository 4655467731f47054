#include "safe/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Stream.h"

namespace sealwick {

namespace {

char foldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

// Hashing and comparing that ignore ASCII letter case, usable with a
// string_view so that a lookup builds no folded copy of the name.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept
    {
        std::uint64_t h = 14695981039346656037ull;  // FNV-1a
        for (char c : s) {
            h ^= static_cast<unsigned char>(foldAscii(c));
            h *= 1099511628211ull;
        }
        return static_cast<std::size_t>(h);
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return equalNoCase(a, b); }
};

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of a section: "key=value", or, for a line without "=", the line
// itself in `key` with `hasEquals` false.
struct Line {
    std::string key;
    std::string value;
    bool hasEquals;
};

// The slots of one name in file order: the first, which lookups find, and
// those of later sections of the same name, which few files have (so that
// most names cost no allocation beyond their own).
struct Positions {
    std::size_t first;
    std::vector<std::size_t> later;
};

struct Section {
    std::string name;
    std::vector<Line> lines;
    bool erased = false;
};

}  // namespace

bool SameIniName(std::string_view a, std::string_view b)
{
    return equalNoCase(a, b);
}

std::string FoldedIniName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = foldAscii(c);
    return folded;
}

// Sections live in `slots` in file order. Erasing leaves a tombstone so that
// no other slot moves; the slots are compacted once the tombstones outnumber
// the living sections, which keeps erasing O(1) on average. `index` maps a
// name (any letter case) to its slots in file order, the first being the one
// that lookups find.
struct TMemIniFile::Impl {
    std::string fileName;
    bool lostAfterZero = false;
    std::vector<Section> slots;
    std::size_t erasedCount = 0;
    std::unordered_map<std::string, Positions, NoCaseHash, NoCaseEqual> index;

    Section* find(std::string_view name)
    {
        const auto it = index.find(name);
        return it == index.end() ? nullptr : &slots[it->second.first];
    }
    const Section* find(std::string_view name) const { return const_cast<Impl*>(this)->find(name); }

    Section& append(std::string_view name)
    {
        Section& s = slots.emplace_back();
        s.name = name;
        const auto it = index.find(name);
        if (it == index.end())
            index.emplace(s.name, Positions{slots.size() - 1, {}});
        else
            it->second.later.push_back(slots.size() - 1);
        return s;
    }

    void erase(std::string_view name)
    {
        const auto it = index.find(name);
        if (it == index.end())
            return;
        Section& s = slots[it->second.first];
        s = Section{};
        s.erased = true;
        ++erasedCount;
        Positions& positions = it->second;
        if (positions.later.empty()) {
            index.erase(it);
        } else {
            positions.first = positions.later.front();
            positions.later.erase(positions.later.begin());
        }
        if (erasedCount > 32 && erasedCount > slots.size() - erasedCount)
            compact();
    }

    // Moves the living sections together and renumbers the index in place
    // (no name is hashed again).
    void compact()
    {
        std::vector<std::size_t> newSlot(slots.size());
        std::size_t next = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i].erased)
                continue;
            newSlot[i] = next;
            if (next != i)
                slots[next] = std::move(slots[i]);
            ++next;
        }
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(next), slots.end());
        erasedCount = 0;
        for (auto& [name, positions] : index) {
            positions.first = newSlot[positions.first];
            for (std::size_t& p : positions.later)
                p = newSlot[p];
        }
    }

    void clear()
    {
        slots.clear();
        erasedCount = 0;
        index.clear();
    }
};

TMemIniFile::TMemIniFile(std::string fileName) : TMemIniFile(Empty(std::move(fileName)))
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::status(PathOfUtf8(impl_->fileName), ec).type() == fs::file_type::not_found)
        return;
    TFileStream in(impl_->fileName, TFileMode::OpenRead);
    std::string text;
    char buffer[65536];
    while (const std::size_t n = in.Read(buffer, sizeof buffer))
        text.append(buffer, n);
    SetText(text);
}

TMemIniFile TMemIniFile::Empty(std::string fileName)
{
    TMemIniFile ini;
    ini.impl_->fileName = std::move(fileName);
    return ini;
}

TMemIniFile::TMemIniFile() : impl_(std::make_unique<Impl>()) {}
TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;

const std::string& TMemIniFile::FileName() const
{
    return impl_->fileName;
}

void TMemIniFile::SetText(std::string_view text)
{
    impl_->clear();
    impl_->lostAfterZero = false;
    if (const auto zero = text.find('\0'); zero != std::string_view::npos) {
        const std::string_view rest = text.substr(zero);
        impl_->lostAfterZero = !std::all_of(rest.begin(), rest.end(), isBlank);
        text = text.substr(0, zero);
    }

    // Room for every section at once: growing the index step by step would
    // rehash it over and over in a large file.
    const auto brackets = static_cast<std::size_t>(std::count(text.begin(), text.end(), '['));
    impl_->slots.reserve(brackets);
    impl_->index.reserve(brackets);

    Section* current = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A plain loop: find_first_of looks each character up in its set.
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;

        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &impl_->append(trim(line.substr(1, line.size() - 2)));
            continue;
        }
        if (!current)
            continue;
        if (const auto eq = line.find('='); eq != std::string_view::npos)
            current->lines.push_back(
                {std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))), true});
        else
            current->lines.push_back({std::string(line), {}, false});
    }
}

std::string TMemIniFile::GetText() const
{
    std::size_t size = 0;
    for (const Section& s : impl_->slots) {
        if (s.erased)
            continue;
        size += s.name.size() + 6;
        for (const Line& l : s.lines)
            size += l.key.size() + l.value.size() + 3;
    }
    std::string text;
    text.reserve(size);
    for (const Section& s : impl_->slots) {
        if (s.erased)
            continue;
        text += '[';
        text += s.name;
        text += "]\r\n";
        for (const Line& l : s.lines) {
            text += l.key;
            if (l.hasEquals) {
                text += '=';
                text += l.value;
            }
            text += "\r\n";
        }
        text += "\r\n";
    }
    return text;
}

bool TMemIniFile::LostTextAfterZero() const
{
    return impl_->lostAfterZero;
}

const std::string* TMemIniFile::FindValue(std::string_view section, std::string_view key) const
{
    if (const Section* s = impl_->find(section))
        for (const Line& l : s->lines)
            if (l.hasEquals && equalNoCase(l.key, key))
                return &l.value;
    return nullptr;
}

bool TMemIniFile::SectionExists(std::string_view section) const
{
    const Section* s = impl_->find(section);
    return s && !s->lines.empty();
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const std::string* value = FindValue(section, key);
    return value ? *value : std::string(defaultValue);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = impl_->find(section);
    if (!s)
        s = &impl_->append(section);
    for (Line& l : s->lines) {
        if (l.hasEquals && equalNoCase(l.key, key)) {
            l.key = key;
            l.value = value;
            return;
        }
    }
    s->lines.push_back({std::string(key), std::string(value), true});
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key)
{
    if (Section* s = impl_->find(section))
        std::erase_if(s->lines, [&](const Line& l) { return l.hasEquals && equalNoCase(l.key, key); });
}

void TMemIniFile::EraseSection(std::string_view section)
{
    impl_->erase(section);
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    std::vector<std::string> names;
    names.reserve(impl_->slots.size() - impl_->erasedCount);
    for (const Section& s : impl_->slots)
        if (!s.erased)
            names.push_back(s.name);
    return names;
}

std::optional<std::string> TMemIniFile::FirstSection() const
{
    for (const Section& s : impl_->slots)
        if (!s.erased)
            return s.name;
    return std::nullopt;
}

void TMemIniFile::Clear()
{
    impl_->clear();
}

void TMemIniFile::UpdateFile(TTargetRule rule, std::function<bool(const std::string&)> isTheFileRead) const
{
    const std::string text = GetText();
    TSaveRules rules;
    rules.target = rule;
    rules.mode = 0600;
    TAtomicFile file(impl_->fileName, impl_->fileName, rules);
    if (isTheFileRead)
        file.ReplaceOnly(std::move(isTheFileRead));
    file.Stream().Write(text.data(), text.size());
    file.Commit();
}

}  // namespace sealwick
