// The in-memory INI file on any text: what it saves loads again to the same
// sections and values, and saving that gives the same bytes; a copy loaded
// for look-ups answers, changes and saves as the built copy does.
#include <string>
#include <vector>

#include "safe/IniFile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

namespace {

// A name that names no file: the copy starts empty and nothing is read.
const char* const kNoFile = "/nonexistent-sealwick-fuzz/none.ini";

bool savedLayout(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return false;
    // Every CR is followed by LF and every LF follows a CR.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return text.empty() || text.ends_with("\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TMemIniFile first(kNoFile);
    first.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = first.GetText();
    FUZZ_REQUIRE(savedLayout(saved));

    TMemIniFile second(kNoFile);
    second.SetText(saved);
    FUZZ_REQUIRE(second.GetText() == saved);

    const std::vector<std::string> sections = first.ReadSections();
    FUZZ_REQUIRE(second.ReadSections() == sections);
    for (const std::string& section : sections) {
        FUZZ_REQUIRE(second.SectionExists(section) == first.SectionExists(section));
        FUZZ_REQUIRE(second.ReadString(section, "value", "\x01") == first.ReadString(section, "value", "\x01"));
    }

    // Look-ups in the text: the names of the sections, in other letter
    // cases too, and names the text may hold without a section of them.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TMemIniFile lookups(kNoFile);
    lookups.SetText(text, TIniLoad::ForLookups);
    FUZZ_REQUIRE(lookups.FirstSection() == first.FirstSection());
    FUZZ_REQUIRE(lookups.LostTextAfterZero() == first.LostTextAfterZero());
    std::vector<std::string> names = sections;
    for (const std::string& section : sections) {
        std::string upper = section;
        for (char& c : upper)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        names.push_back(upper);
    }
    for (const char* probe : {"", "a", "A", "value"})
        names.emplace_back(probe);
    for (const std::string& name : names) {
        FUZZ_REQUIRE(lookups.SectionExists(name) == first.SectionExists(name));
        for (const char* key : {"value", "A", ""})
            FUZZ_REQUIRE(lookups.FindValue(name, key) == first.FindValue(name, key));
    }
    FUZZ_REQUIRE(lookups.GetText() == saved);

    // Changes, which a text in the saved layout takes in place.
    TMemIniFile changed(kNoFile);
    changed.SetText(text, TIniLoad::ForLookups);
    const std::string some = sections.empty() ? "a" : names[sections.size()];
    const std::string other = sections.empty() ? "b" : sections.back();
    for (TMemIniFile* ini : {&first, &changed}) {
        ini->WriteString(some, "VALUE", "changed");
        ini->WriteString(other, "new key", "x=y");
        ini->EraseSection(other);
        ini->WriteString("added", "value", "1");
    }
    FUZZ_REQUIRE(changed.GetText() == first.GetText());
    for (const std::string& name : names)
        FUZZ_REQUIRE(changed.FindValue(name, "value") == first.FindValue(name, "value"));
    return 0;
}
