#include "safe/IniFile.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/LargeBuffer.h"
#include "platform/Stream.h"
#include "safe/IniText.h"

namespace sealwick {

namespace {

// Bytes outside A to Z pass unchanged, so non-ASCII letters in UTF-8 names must match exactly.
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
    // Must fold exactly as equalNoCase does: names that compare equal have to hash alike, or the
    // index would miss them.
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

// Control characters, the zero byte included, count as blank; the cast keeps UTF-8 bytes from 128
// up from looking negative and so blank.
bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Where the text that is read ends: at its first zero byte. `lost` tells
// whether anything but blanks follows it, which the copy then lacks.
std::size_t readableLength(std::string_view text, bool& lost)
{
    const auto zero = text.find('\0');
    lost = zero != std::string_view::npos && !std::all_of(text.begin() + zero, text.end(), isBlank);
    return zero == std::string_view::npos ? text.size() : zero;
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

// The text of a copy loaded ForLookups: the bytes as they were read from the
// file, until a change in place needs a string to change.
class LookupText {
public:
    LookupText() = default;
    LookupText(TLargeBuffer read, std::size_t length) : read_(std::move(read)), length_(length) {}
    explicit LookupText(std::string text) : own_(std::move(text)) {}
    void Clear() { *this = LookupText(); }
    // Drops what follows the first `length` bytes.
    void Cut(std::size_t length)
    {
        if (read_.data())
            length_ = length;
        else
            own_.resize(length);
    }

    std::string_view View() const
    {
        return read_.data() ? std::string_view(read_.data(), length_) : std::string_view(own_);
    }
    std::size_t Size() const { return View().size(); }
    std::string& ForChange()
    {
        if (read_.data())
            *this = LookupText(std::string(View()));
        return own_;
    }

private:
    TLargeBuffer read_;
    std::size_t length_ = 0;
    std::string own_;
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
//
// A copy loaded ForLookups holds its text in `text` and no slots until it is
// built; `scanned` counts the bytes its look-ups and changes have read or
// moved. A text in the saved layout takes changes in place (safe/IniText.h).
struct TMemIniFile::Impl {
    // How many times over look-ups and changes may read the text before the
    // copy is built: a scan costs about a fiftieth of building (1 ms against
    // 50 ms at 100,000 sections), and the few of a command never reach this.
    static constexpr std::size_t kScansBeforeBuilding = 16;

    std::string fileName;
    bool lostAfterZero = false;
    std::vector<Section> slots;
    std::size_t erasedCount = 0;
    std::unordered_map<std::string, Positions, NoCaseHash, NoCaseEqual> index;
    bool built = true;
    LookupText text;
    std::size_t scanned = 0;
    enum class Layout { Unknown, Saved, Other } layout = Layout::Unknown;

    // Fills the empty slots and index from a text already cut at its zero
    // byte; on failure they are empty again.
    void buildFrom(std::string_view from)
    {
        // Room for every section at once: growing the index step by step
        // would rehash it over and over in a large file.
        const auto brackets = static_cast<std::size_t>(std::count(from.begin(), from.end(), '['));
        try {
            slots.reserve(brackets);
            index.reserve(brackets);
            Section* current = nullptr;
            TIniLineReader reader(from);
            TIniLine line;
            while (reader.Next(line)) {
                if (line.kind == TIniLine::Kind::Section)
                    current = &append(line.name);
                else if (current && line.kind == TIniLine::Kind::Key)
                    current->lines.push_back({std::string(line.name), std::string(line.value), true});
                else if (current)
                    current->lines.push_back({std::string(line.name), {}, false});
            }
        } catch (...) {
            slots.clear();
            index.clear();
            throw;
        }
    }

    // Replaces the copy by a text as it was read.
    void take(LookupText read, TIniLoad load)
    {
        if (load == TIniLoad::Whole) {
            buildWhole(read.View());
            return;
        }
        clear();
        read.Cut(readableLength(read.View(), lostAfterZero));
        text = std::move(read);
        built = false;
    }

    // Replaces the copy by the copy built from a text as it was read.
    void buildWhole(std::string_view read)
    {
        clear();
        buildFrom(read.substr(0, readableLength(read, lostAfterZero)));
    }

    // Builds a copy loaded ForLookups; nothing for a built one.
    void build()
    {
        if (built)
            return;
        buildFrom(text.View());
        built = true;
        text.Clear();
    }

    // Whether a look-up is to scan the text rather than the built copy;
    // builds the copy when the look-ups have read enough.
    bool scanning()
    {
        if (built)
            return false;
        if (scanned <= kScansBeforeBuilding * text.Size())
            return true;
        build();
        return false;
    }

    // The lines of the first section of that name, for a scan; none when
    // there is none.
    std::optional<TIniLineReader> scan(std::string_view name)
    {
        std::size_t read = 0;
        const std::optional<TIniSectionAt> at = FindIniSection(text.View(), name, read);
        scanned += read;
        if (!at)
            return std::nullopt;
        return TIniLineReader(text.View(), at->body);
    }

    bool inSavedLayout()
    {
        if (layout == Layout::Unknown) {
            layout = IsSavedIniLayout(text.View()) ? Layout::Saved : Layout::Other;
            scanned += text.Size();
        }
        return layout == Layout::Saved;
    }

    // WriteString and EraseSection in the text itself; false, changing
    // nothing, when the text cannot take the change.
    bool writeInText(std::string_view section, std::string_view key, std::string_view value)
    {
        return inSavedLayout() && WriteIniValueInText(text.ForChange(), section, key, value, scanned);
    }
    bool eraseInText(std::string_view name)
    {
        if (!inSavedLayout())
            return false;
        EraseIniSectionInText(text.ForChange(), name, scanned);
        return true;
    }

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
        built = true;
        text.Clear();
        scanned = 0;
        layout = Layout::Unknown;
    }
};

TMemIniFile::TMemIniFile(std::string fileName, TIniLoad load) : TMemIniFile(Empty(std::move(fileName)))
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::status(PathOfUtf8(impl_->fileName), ec).type() == fs::file_type::not_found)
        return;
    TFileStream in(impl_->fileName, TFileMode::OpenRead);
    // Read in place up to the size the file has now, then in pieces for
    // what it may have grown by meanwhile.
    TLargeBuffer read(static_cast<std::size_t>(std::max<std::int64_t>(in.Size(), 0)));
    const std::size_t filled = ReadFully(in, read.data(), read.size());
    char buffer[65536];
    std::size_t more = in.Read(buffer, sizeof buffer);
    if (more == 0) {
        impl_->take(LookupText(std::move(read), filled), load);
        return;
    }
    std::string text(read.data(), filled);
    read = {};
    do
        text.append(buffer, more);
    while ((more = in.Read(buffer, sizeof buffer)) != 0);
    TakeText(std::move(text), load);
}

TMemIniFile TMemIniFile::Empty(std::string fileName)
{
    TMemIniFile ini;
    ini.impl_->fileName = std::move(fileName);
    return ini;
}

TMemIniFile::TMemIniFile() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, as unique_ptr needs to delete it.
TMemIniFile::~TMemIniFile() = default;
TMemIniFile::TMemIniFile(TMemIniFile&&) noexcept = default;
TMemIniFile& TMemIniFile::operator=(TMemIniFile&&) noexcept = default;

const std::string& TMemIniFile::FileName() const
{
    return impl_->fileName;
}

void TMemIniFile::SetText(std::string_view text, TIniLoad load)
{
    if (load == TIniLoad::ForLookups) {
        TakeText(std::string(text), load);
        return;
    }
    impl_->buildWhole(text);
}

void TMemIniFile::TakeText(std::string&& text, TIniLoad load)
{
    impl_->take(LookupText(std::move(text)), load);
}

std::string TMemIniFile::GetText() const
{
    if (!impl_->built && impl_->inSavedLayout())
        return std::string(impl_->text.View());
    impl_->build();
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

std::optional<std::string> TMemIniFile::FindValue(std::string_view section, std::string_view key) const
{
    if (impl_->scanning()) {
        if (std::optional<TIniLineReader> lines = impl_->scan(section))
            for (TIniLine l; lines->Next(l) && l.kind != TIniLine::Kind::Section;)
                if (l.kind == TIniLine::Kind::Key && equalNoCase(l.name, key))
                    return std::string(l.value);
        return std::nullopt;
    }
    if (const Section* s = impl_->find(section))
        for (const Line& l : s->lines)
            if (l.hasEquals && equalNoCase(l.key, key))
                return l.value;
    return std::nullopt;
}

bool TMemIniFile::SectionExists(std::string_view section) const
{
    if (impl_->scanning()) {
        std::optional<TIniLineReader> lines = impl_->scan(section);
        TIniLine l;
        return lines && lines->Next(l) && l.kind != TIniLine::Kind::Section;
    }
    const Section* s = impl_->find(section);
    return s && !s->lines.empty();
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = FindValue(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (impl_->scanning() && impl_->writeInText(section, key, value))
        return;
    impl_->build();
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
    impl_->build();
    if (Section* s = impl_->find(section))
        std::erase_if(s->lines, [&](const Line& l) { return l.hasEquals && equalNoCase(l.key, key); });
}

void TMemIniFile::EraseSection(std::string_view section)
{
    if (impl_->scanning() && impl_->eraseInText(section))
        return;
    impl_->build();
    impl_->erase(section);
}

std::vector<std::string> TMemIniFile::ReadSections() const
{
    impl_->build();
    std::vector<std::string> names;
    names.reserve(impl_->slots.size() - impl_->erasedCount);
    for (const Section& s : impl_->slots)
        if (!s.erased)
            names.push_back(s.name);
    return names;
}

std::optional<std::string> TMemIniFile::FirstSection() const
{
    if (impl_->scanning()) {
        TIniLineReader lines(impl_->text.View());
        std::optional<std::string> first;
        for (TIniLine l; !first && lines.Next(l);)
            if (l.kind == TIniLine::Kind::Section)
                first = std::string(l.name);
        impl_->scanned += lines.Position();
        return first;
    }
    for (const Section& s : impl_->slots)
        if (!s.erased)
            return s.name;
    return std::nullopt;
}

void TMemIniFile::Clear()
{
    impl_->clear();
}

void TMemIniFile::Reserve(std::size_t sections)
{
    impl_->build();
    impl_->slots.reserve(sections);
    impl_->index.reserve(sections);
}

void TMemIniFile::UpdateFile(TTargetRule rule, std::function<bool(const std::string&)> isTheFileRead) const
{
    // A text in the saved layout is written as it stands, without a copy.
    const bool asItStands = !impl_->built && impl_->inSavedLayout();
    const std::string built = asItStands ? std::string() : GetText();
    const std::string_view text = asItStands ? impl_->text.View() : std::string_view(built);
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
