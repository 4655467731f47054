// A copy loaded for look-ups answers from the text as it was read; every
// answer must be the one of the copy built from the same text, on files as
// odd as any other program may leave.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "safe/IniFile.h"
#include "safe/IniText.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using namespace std::string_literals;
using Strings = std::vector<std::string>;

TMemIniFile Loaded(const std::string& text, TIniLoad load)
{
    TMemIniFile ini = TMemIniFile::Empty("unused.ini");
    ini.SetText(text, load);
    return ini;
}

std::string Shown(const std::optional<std::string>& value)
{
    return value ? "\"" + *value + "\"" : "none";
}

// Every answer a look-up gives about one section name, as one text.
std::string Answers(const TMemIniFile& ini, const std::string& section)
{
    std::string answers = "exists " + std::to_string(ini.SectionExists(section));
    for (const std::string key : {"value", "VALUE", "other", "k", "", "[a]", "just text"})
        answers += "; " + key + " " + Shown(ini.FindValue(section, key));
    return answers;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct OddFile {
    const char* what;
    std::string text;
};

const std::string kLong(200000, 'L');

class IniLookupsInTheText : public testing::TestWithParam<OddFile> {};

TEST_P(IniLookupsInTheText, AnswerAsTheBuiltCopy)
{
    const std::string& text = GetParam().text;
    const TMemIniFile built = Loaded(text, TIniLoad::Whole);

    Strings names = built.ReadSections();
    for (const std::string& name : built.ReadSections())
        names.push_back(Upper(name));
    for (const std::string probe : {"", " ", "a", "A", "b", "name", "missing", "a]", "[a]", "a=b", "sec", "x"})
        names.push_back(probe);
    names.push_back(kLong);

    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 40));
        // A fresh copy for each name, so that every answer comes from a scan.
        EXPECT_EQ(Answers(Loaded(text, TIniLoad::ForLookups), name), Answers(built, name));
    }
    // The text is saved as it stands exactly when it is what the copy saves.
    const std::string read = text.substr(0, text.find('\0'));
    EXPECT_EQ(IsSavedIniLayout(read), built.GetText() == read);
    EXPECT_EQ(Loaded(text, TIniLoad::ForLookups).GetText(), built.GetText());

    TMemIniFile lookups = Loaded(text, TIniLoad::ForLookups);
    EXPECT_EQ(lookups.FirstSection(), built.FirstSection());
    EXPECT_EQ(lookups.LostTextAfterZero(), built.LostTextAfterZero());
    // Once look-ups have read the text many times over the copy is built;
    // the answers stay the same throughout.
    for (int round = 0; round < 3; ++round)
        for (const std::string& name : names)
            ASSERT_EQ(Answers(lookups, name), Answers(built, name)) << name.substr(0, 40) << " in round " << round;
    EXPECT_EQ(lookups.ReadSections(), built.ReadSections());
    EXPECT_EQ(lookups.GetText(), built.GetText());
}

// Changes, first those that a text in the saved layout takes in place, then
// those that build the copy: after each, the text and every answer are the
// built copy's.
TEST_P(IniLookupsInTheText, ChangeAsTheBuiltCopy)
{
    const std::string& text = GetParam().text;
    const Strings sections = Loaded(text, TIniLoad::Whole).ReadSections();
    const std::string first = sections.empty() ? "a" : Upper(sections.front());
    const std::string last = sections.empty() ? "b" : sections.back();
    const std::vector<std::function<void(TMemIniFile&)>> changes = {
        [&](TMemIniFile& ini) { ini.WriteString(first, "VALUE", "new"); },
        [&](TMemIniFile& ini) { ini.WriteString(last, "added", "x = y"); },
        [&](TMemIniFile& ini) { ini.WriteString("fresh", "value", "1"); },
        [&](TMemIniFile& ini) { ini.EraseSection(first); },
        [&](TMemIniFile& ini) { ini.EraseSection("missing"); },
        [&](TMemIniFile& ini) { ini.WriteString("fresh", "Value", ""); },
        [&](TMemIniFile& ini) { ini.WriteString(last, "[k", "v]"); },
        [&](TMemIniFile& ini) { ini.WriteString(" padded ", "value", "x"); },
        [&](TMemIniFile& ini) { ini.WriteString("x", "k", "line\r\nbreak"); },
        [&](TMemIniFile& ini) { ini.EraseSection("fresh"); },
    };
    Strings names = sections;
    for (const std::string probe : {"fresh", "FRESH", " padded ", "padded", "x", "a", "b", "missing"})
        names.push_back(probe);
    // Looked up after every change, the copy is soon built; without, the
    // changes the text can take are all made in it.
    for (const bool lookUpBetween : {false, true}) {
        SCOPED_TRACE(lookUpBetween ? "looked up between the changes" : "changes alone");
        TMemIniFile built = Loaded(text, TIniLoad::Whole);
        TMemIniFile lookups = Loaded(text, TIniLoad::ForLookups);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE("change " + std::to_string(i));
            changes[i](built);
            changes[i](lookups);
            ASSERT_EQ(lookups.GetText(), built.GetText());
            if (lookUpBetween || i + 1 == changes.size()) {
                for (const std::string& name : names)
                    ASSERT_EQ(Answers(lookups, name), Answers(built, name)) << name.substr(0, 40);
            }
        }
        EXPECT_EQ(lookups.ReadSections(), built.ReadSections());
    }
}

INSTANTIATE_TEST_SUITE_P(
    OddFiles, IniLookupsInTheText,
    testing::Values(
        OddFile{"names equal but for case", "[Sec]\r\nvalue=1\r\n[sEC]\r\nvalue=2\r\n[x]\r\n[SEC]\r\nVALUE=3\r\n"},
        OddFile{"the first of equal names has no line", "[a]\r\n[A]\r\nvalue=2\r\n[b]\r\n; note\r\n\r\n[B]\r\nk=1"},
        OddFile{"sections without the value line", "[a]\r\nother=1\r\njust text\r\n[b]\r\nk=\r\n[c]"},
        OddFile{"keys before any section", "value=loose\r\nk=1\r\n[a]\r\nvalue=1\r\n"},
        OddFile{"a zero byte ends the text", "[a]\r\nvalue=1\r\n\0[b]\r\nvalue=2\r\n"s},
        OddFile{"a zero byte inside a section line", "[x]\r\nvalue=0\r\n[a\0]\r\nvalue=1\r\n[a]\r\nvalue=2"s},
        OddFile{"a zero byte and blanks at the end", "[a]\r\nvalue=1\r\n\0 \t\r\n\0"s},
        OddFile{"a zero byte first", "\0[a]\r\nvalue=1"s},
        OddFile{"CR-only lines", "[a]\rvalue=1\r[b]\rvalue=2\r\r[c]\rk=3"},
        OddFile{"LF CR and LF-only lines", "[a]\n\rvalue=1\n[b]\n\n\rvalue=2\n"},
        OddFile{"very long lines", "[x]\r\nvalue=" + kLong + "\r\n[" + kLong + "]\r\nvalue=long\r\n[a]\r\nvalue=" +
                                       kLong + "\r\n" + std::string(100000, '[') + "\r\n[b]\r\nvalue=after"},
        OddFile{"a long last line without its end", "[a]\r\nvalue=" + kLong},
        OddFile{"brackets inside values and lines", "[x]\r\nvalue=[a]\r\nk = [b]\r\n x [a]\r\n[a]\r\nvalue=real\r\n"
                                                    "[b]\r\nvalue=b"},
        OddFile{"brackets inside names", "[a[b]]\r\nvalue=1\r\n[[a]\r\nvalue=2\r\n[a]]\r\nvalue=3\r\n[a]\r\nvalue=4"},
        OddFile{"section lines with something after", "[x]\r\nvalue=0\r\n[a] x\r\n[a]=b\r\n[a=b]\r\nvalue=eq\r\n"
                                                      "[a]\r\nvalue=1"},
        OddFile{"blanks everywhere", "\x01\t [ \x1f name\t] \x20\r\n\tvalue \t= v\x02\r\n  [ a ]\r\n value = 1 \r\n"},
        OddFile{"comments that look like sections", ";[a]\r\nvalue=c\r\n  ;[b]\r\n[a]\r\nvalue=real\r\n[b]\r\n;v=1"},
        OddFile{"empty and blank names", "[]\r\nvalue=empty\r\n[ ]\r\nvalue=blank\r\n[\r\n]\r\n[\t]\r\nk=1\r\n["},
        OddFile{"a key given twice", "[a]\r\nVALUE=1\r\nvalue=2\r\n=3\r\n=4"},
        OddFile{"bytes 128 to 255", "[\xe9]\r\nvalue=e\r\n[\xc9]\r\nvalue=E\r\n[a\xff]\r\n\x80=\xa0"},
        OddFile{"nothing but blanks and comments", " \r\n\t\r\n;x\r\n"}, OddFile{"nothing at all", ""},
        OddFile{"the saved layout with equal names, empty sections and plain lines",
                "[a]\r\nvalue=1\r\n\r\n[A]\r\nvalue=2\r\nplain\r\n\r\n[]\r\n\r\n[b]\r\n\r\n[x]\r\n=\r\nk=a=b\r\n\r\n"},
        OddFile{"the saved layout but for one line",
                "[a]\r\nvalue=1\r\n\r\n[b]\r\nvalue=2\r\n\r\n\r\n[c]\r\nvalue=3\r\n\r\n"},
        OddFile{"the saved layout but for the last line end", "[a]\r\nvalue=1\r\n\r\n[b]\r\nvalue=2\r\n"},
        OddFile{"a safe as this program writes it",
                "[TXWxZ2J39I0+Y7FtcD6m4Q==]\r\nvalue=TXWxZ2J39I0+e7VuZW23knZ5oytld\r\n\r\n"
                "[f3OzZGBw48YuENALFR6X5w==]\r\nvalue=bnGjeGJx5YI+ZrFnYHu31h4Q\r\n\r\n"
                "[f3OzZGBw48YuENALFR6X6w==]\r\nvalue=other\r\n\r\n"}),
    CaseNameOf<OddFile>);

TEST(IniLookups, AChangeBuildsTheCopyFromTheTextAsRead)
{
    const std::string text = "k=0\r\n[a]\rvalue=1\n[A]\r\nvalue=2\r\n\r\n[b]\r\nplain\r\n\0[lost]"s;
    TMemIniFile built = Loaded(text, TIniLoad::Whole);
    TMemIniFile lookups = Loaded(text, TIniLoad::ForLookups);
    ASSERT_EQ(lookups.ReadString("a", "value"), "1");

    for (TMemIniFile* ini : {&built, &lookups}) {
        ini->WriteString("b", "value", "new");
        ini->EraseSection("A");
        ini->WriteString("c", "value", "3");
    }
    EXPECT_EQ(lookups.GetText(), built.GetText());
    EXPECT_EQ(lookups.ReadString("a", "value"), "2");
    EXPECT_TRUE(lookups.LostTextAfterZero());

    TMemIniFile cleared = Loaded(text, TIniLoad::ForLookups);
    cleared.Clear();
    EXPECT_FALSE(cleared.SectionExists("b"));
    EXPECT_EQ(cleared.GetText(), "");
}

// Files below and above the size at which the read buffer lies on large
// pages, and larger than one piece of the read, so that pieces must join.
class IniFileLoadedForLookups : public testing::TestWithParam<int> {};

TEST_P(IniFileLoadedForLookups, ReadsAndChangesAsTheText)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    const int sections = GetParam();
    std::string text;
    for (int i = 0; i < sections; ++i)
        text += "[s" + std::to_string(i) + "]\r\nvalue=" + std::to_string(i * 7) + "\r\n\r\n";
    std::ofstream(path, std::ios::binary) << text;

    TMemIniFile ini(path, TIniLoad::ForLookups);
    const std::string last = "S" + std::to_string(sections - 1);
    EXPECT_EQ(ini.ReadString(last, "value"), std::to_string((sections - 1) * 7));
    EXPECT_EQ(ini.ReadString("s0", "value"), "0");
    EXPECT_FALSE(ini.SectionExists("s" + std::to_string(sections)));
    EXPECT_EQ(ini.GetText(), text);

    // A change in place takes the bytes as read into a text of its own.
    TMemIniFile built(path);
    for (TMemIniFile* copy : {&ini, &built}) {
        copy->WriteString("s1", "value", "changed");
        copy->EraseSection(last);
        copy->WriteString("new", "value", "added");
    }
    EXPECT_EQ(ini.ReadString("s1", "value"), "changed");
    EXPECT_EQ(ini.GetText(), built.GetText());
    ini.UpdateFile();
    EXPECT_EQ(TMemIniFile(path).GetText(), built.GetText());
}

INSTANTIATE_TEST_SUITE_P(Sizes, IniFileLoadedForLookups, testing::Values(20000, 120000));

TEST(IniLookups, AFileEndsAtItsFirstZeroByte)
{
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
    std::string text(3 << 20, ' ');
    text.replace(0, 20, "[a]\r\nvalue=1\r\n\r\n");
    text[2 << 20] = '\0';
    text.replace(text.size() - 20, 20, "[b]\r\nvalue=2\r\n\r\n");
    std::ofstream(path, std::ios::binary) << text;

    for (const TIniLoad load : {TIniLoad::ForLookups, TIniLoad::Whole}) {
        TMemIniFile ini(path, load);
        EXPECT_EQ(ini.ReadString("a", "value"), "1");
        EXPECT_FALSE(ini.SectionExists("b"));
        EXPECT_TRUE(ini.LostTextAfterZero());
    }
    EXPECT_EQ(TMemIniFile(folder / "none.sfe", TIniLoad::ForLookups).FirstSection(), std::nullopt);
}

}  // namespace
