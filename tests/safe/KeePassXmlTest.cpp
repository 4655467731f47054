// KeePass XML: what is written reads back byte for byte, what XML cannot
// carry is refused by name, and the reader takes the files KeePassXC writes
// while refusing what is not well-formed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "safe/KeePassXml.h"
#include "safe/XmlReader.h"

using namespace sealwick;

namespace {

// A plain-string twin of TKeePassEntry, whose fields are TSecret. It lets the tests write their
// tables as literals and gives GoogleTest something it can compare and print.
struct TText {
    std::string title;
    std::string value;
};

std::vector<TKeePassEntry> Entries(const std::vector<TText>& texts)
{
    std::vector<TKeePassEntry> entries;
    for (const TText& t : texts)
        entries.push_back({TSecret::Copy(t.title), TSecret::Copy(t.value)});
    return entries;
}

std::vector<TText> Texts(const std::vector<TKeePassEntry>& entries)
{
    std::vector<TText> texts;
    for (const TKeePassEntry& e : entries)
        texts.push_back({std::string(e.title.View()), std::string(e.value.View())});
    return texts;
}

// Stands in the namespace of TText so that argument-dependent lookup finds it when EXPECT_EQ
// compares two vectors of TText.
bool operator==(const TText& a, const TText& b)
{
    return a.title == b.title && a.value == b.value;
}

// GoogleTest calls a function of this name to show a value in a failure. PrintToString quotes the
// text and escapes control characters, so a lone CR or a tab can be seen.
void PrintTo(const TText& t, std::ostream* os)
{
    *os << testing::PrintToString(t.title) << " = " << testing::PrintToString(t.value);
}

// Turns the expected exception into a string for a substring check. If nothing is raised, the
// fixed text matches none of the expected messages, so the caller's check fails and prints it. An
// exception of another type passes through and fails the test.
std::string MessageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

TEST(KeePassXml, AwkwardTextsComeBackByteForByteInFileOrder)
{
    const std::vector<TText> texts = {
        {"quotes \"double\" 'single'", "<&> &amp; ]]> <![CDATA[x]]>"},
        {"Grüße € 日本 😀", "pässwörd"},
        {"  spaces around  ", "\ttab and spaces\t "},
        {"windows lines", "one\r\ntwo\r\n"},
        {"unix lines", "one\ntwo"},
        {"lone CR", "a\rb"},
        {"C1 control \xC2\x81", "\xC2\x9D"},
        {"", ""},
        {"empty value", ""},
    };
    const TSecret document = WriteKeePassXml("my safe <1>", Entries(texts));
    const TKeePassContents read = ReadKeePassXml(document.View());
    EXPECT_EQ(Texts(read.entries), texts);
    EXPECT_TRUE(read.notesLeftOut.empty());
    EXPECT_NE(document.View().find("<Name>my safe &lt;1&gt;</Name>"), std::string::npos);
    // A one-line value is the password; a value with a line break the notes.
    EXPECT_NE(document.View().find("<Key>Password</Key>\n\t\t\t\t\t<Value ProtectInMemory=\"True\">pässwörd</Value>"),
              std::string::npos);
    EXPECT_NE(document.View().find("<Key>Notes</Key>\n\t\t\t\t\t<Value ProtectInMemory=\"True\">one&#13;\ntwo&#13;\n"),
              std::string::npos);
}

// The UUIDs of the group and of every entry, in their order.
std::vector<std::string> UuidsOf(const std::string& document)
{
    std::vector<std::string> uuids;
    const std::regex uuid("<UUID>([^<]*)</UUID>");
    for (auto it = std::sregex_iterator(document.begin(), document.end(), uuid); it != std::sregex_iterator(); ++it)
        uuids.push_back((*it)[1]);
    return uuids;
}

TEST(KeePassXml, EveryUuidIsANewRandomVersion4Uuid)
{
    // All of a document's UUIDs come from one request to the system: each
    // must still be its own, within a document and across documents.
    const std::vector<TKeePassEntry> entries = Entries(std::vector<TText>(300, TText{"same", "same"}));
    std::vector<std::string> uuids = UuidsOf(std::string(WriteKeePassXml("g", entries).View()));
    ASSERT_EQ(uuids.size(), 301u);
    const std::vector<std::string> again = UuidsOf(std::string(WriteKeePassXml("g", entries).View()));
    uuids.insert(uuids.end(), again.begin(), again.end());
    EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()).size(), uuids.size());
    for (const std::string& uuid : uuids) {
        TMemoryStream in(uuid);
        TMemoryStream out;
        SwDecodeBase64(in, out);
        const std::string bytes = out.ToString();
        ASSERT_EQ(bytes.size(), 16u) << uuid;
        EXPECT_EQ(static_cast<unsigned char>(bytes[6]) >> 4, 4) << uuid;
        EXPECT_EQ(static_cast<unsigned char>(bytes[8]) >> 6, 2) << uuid;
    }
}

// Refusing is the way out because XML 1.0 has no form for these characters, not even as a
// reference. The message shows a bad character in a name as its code, so "esc" followed by byte
// 0x1B reads esc<U+001B>. The bytes EF BF BE are the UTF-8 form of U+FFFE. The zero case gives its
// length of 3, since the literal alone would end at the zero byte.
TEST(KeePassXml, CharactersXmlCannotCarryAreRefusedByTheItemsName)
{
    struct TCase {
        TText text;
        std::string message;
    } cases[] = {
        {{"bell", "ring\x07"}, "The item \"bell\" cannot be exported: its value holds the character U+0007"},
        {{"zero", std::string("a\0b", 3)},
         "The item \"zero\" cannot be exported: its value holds the character U+0000"},
        {{"esc\x1b", "x"}, "The item \"esc<U+001B>\" cannot be exported: its name holds the character U+001B"},
        {{"noncharacter", "\xEF\xBF\xBE"}, "its value holds the character U+FFFE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.title);
        // A good entry stands in front of the bad one, so the message has to name the item at
        // fault and not simply the first.
        const std::string message = MessageOf([&] { WriteKeePassXml("g", Entries({{"fine", "fine"}, c.text})); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// The shape of a KeePassXC export, trimmed: an entry with its history, a
// nested group, the recycle bin, CR LF written as it is.
constexpr const char* kKeePassXcExport =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<!-- made by hand after KeePassXC's layout -->\n"
    "<KeePassFile>\n"
    " <Meta><Generator>KeePassXC</Generator><RecycleBinEnabled>True</RecycleBinEnabled>"
    "<RecycleBinUUID>YmluYmluYmluYmluYmluYg==</RecycleBinUUID><CustomIcons/></Meta>\n"
    " <Root><Group><UUID>cm9vdHJvb3Ryb290cm9vdA==</UUID><Name>Root</Name>\n"
    "  <Entry><UUID>AAAAAAAAAAAAAAAAAAAAAQ==</UUID>\n"
    "   <String><Key>Notes</Key><Value ProtectInMemory=\"True\">line 1\r\nline 2</Value></String>\n"
    "   <String><Key>Password</Key><Value ProtectInMemory=\"True\"/></String>\n"
    "   <String><Key>Title</Key><Value>note &amp; &#x41;&#66;&apos;&quot;</Value></String>\n"
    "   <History><Entry><String><Key>Title</Key><Value>old title</Value></String></Entry></History>\n"
    "  </Entry>\n"
    "  <Group><UUID>c3Vic3Vic3Vic3Vic3Vicw==</UUID><Name>Sub</Name>\n"
    "   <Entry><String><Key>Title</Key><Value>mail</Value></String>\n"
    "    <String><Key>Password</Key><Value Protected=\"False\"><![CDATA[<pw>]]></Value></String>\n"
    "    <String><Key>Notes</Key><Value>also notes</Value></String></Entry>\n"
    "  </Group>\n"
    "  <Group><UUID>YmluYmluYmluYmluYmluYg==</UUID><Name>Recycle Bin</Name>\n"
    "   <Entry><String><Key>Title</Key><Value>deleted</Value></String></Entry>\n"
    "  </Group>\n"
    " </Group><DeletedObjects/></Root>\n"
    "</KeePassFile>\n";

// Two entries come back out of four in the text: the one in the history and the one in the recycle
// bin are left out, while the nested group is read. The byte order mark and the comment before the
// root do no harm.
TEST(KeePassXml, ReadsTheEntriesOfAKeePassXcExport)
{
    const TKeePassContents read = ReadKeePassXml(kKeePassXcExport);
    // The first entry has an empty password, so its notes become the value, with the raw CR LF
    // kept. In its title the references &#x41; and &#66; give A and B. The second entry has a
    // password in a CDATA section, which is taken literally as "<pw>".
    const std::vector<TText> expected = {{"note & AB'\"", "line 1\r\nline 2"}, {"mail", "<pw>"}};
    EXPECT_EQ(Texts(read.entries), expected);
    // An entry here has room for one value. "mail" has both a password and notes, so the password
    // wins and the title is reported for the caller to tell the user.
    EXPECT_EQ(read.notesLeftOut, std::vector<std::string>{"mail"});
}

// The table runs from broken XML syntax through wrong encodings to XML that is well-formed but not
// usable as a KeePass export. The expected texts are fragments because the full message can say
// more, such as the line.
TEST(KeePassXml, RefusesWhatIsNotWellFormedOrCannotBeRead)
{
    const std::string entry = "<Entry><String><Key>Title</Key><Value>t</Value></String></Entry>";
    // Puts a fragment inside the smallest frame the reader accepts, so that a case fails for its
    // own defect and not for a missing root or group.
    auto file = [&](const std::string& inside) {
        return "<KeePassFile><Root><Group>" + inside + "</Group></Root></KeePassFile>";
    };
    // Protected="True" marks a value encrypted with a key from its database, which the XML alone
    // does not give. ProtectInMemory and Protected="False" in the export above leave the value
    // readable. In "ends early" the entry is complete but three outer elements are still open.
    struct TCase {
        const char* what;
        std::string document;
        std::string message;
    } cases[] = {
        {"document type", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + file(entry), "declares a document type"},
        {"unknown entity", file("<Entry><String><Key>Title</Key><Value>&a;</Value></String></Entry>"),
         "An unknown entity &a;"},
        {"bare ampersand", file("<Entry>a & b</Entry>"), "A \"&\" that starts no reference"},
        {"reference to a control character", file("<Entry>&#1;</Entry>"), "the character U+0001"},
        {"mismatched tag", file("<Entry></Group>"), "The end tag </Group> does not match <Entry>"},
        {"ends early", "<KeePassFile><Root><Group>" + entry, "The file ends"},
        {"text outside the root", file(entry) + "x", "Text outside the root element"},
        {"second root", file(entry) + "<KeePassFile/>", "A second root element"},
        {"not KeePass", "<html/>", "not a KeePass XML file"},
        {"not UTF-8", file("<Entry>caf\xe9</Entry>"), "not UTF-8"},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + file(entry), "iso-8859-1, not UTF-8"},
        {"raw control character", file("<Entry>\x01</Entry>"), "the character U+0001"},
        {"value encrypted for its database",
         file("<Entry><String><Key>Password</Key><Value Protected=\"True\">5Q==</Value></String></Entry>"),
         "encrypted for its database"},
        {"element inside a value", file("<Entry><String><Key>Title</Key><Value><b/></Value></String></Entry>"),
         "An element <b> where only text belongs"},
        {"empty", "", "holds no XML element"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = MessageOf([&] { ReadKeePassXml(c.document); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    EXPECT_NE(MessageOf([&] { ReadKeePassXml("<KeePassFile>\n\n<Root>&x;</Root></KeePassFile>"); }).find("(line 3)"),
              std::string::npos);
}

// Each <Group> on a line of its own, so that the line of the first element
// too deep is known: the root is level 1, <Root> level 2.
std::string NestedGroups(std::size_t groups)
{
    std::string document = "<KeePassFile>\n<Root>\n";
    for (std::size_t i = 0; i < groups; ++i)
        document += "<Group>\n";
    for (std::size_t i = 0; i < groups; ++i)
        document += "</Group>";
    return document + "</Root></KeePassFile>\n";
}

TEST(KeePassXml, NestingDeeperThanTheLimitIsRefusedWithItsLine)
{
    const std::size_t deepest = TXmlReader::kMaxDepth - 2;  // groups that still fit
    EXPECT_TRUE(ReadKeePassXml(NestedGroups(deepest)).entries.empty());
    // 100,000 levels crashed the reader (its stack) before.
    for (const std::size_t groups : {deepest + 1, std::size_t{100000}}) {
        SCOPED_TRACE(groups);
        try {
            ReadKeePassXml(NestedGroups(groups));
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      "Elements nest deeper than 256 levels (line " + std::to_string(TXmlReader::kMaxDepth + 1) + ")");
        }
    }
}

// A long value followed by many entries: every later token wiped the whole
// buffer that the long value had made large (4.9 s against 0.06 s for a
// 16 MiB value and 2,000 entries). Measured against the two parts read on
// their own, in the same run.
TEST(KeePassXml, ReadingTakesTimeInProportionToTheFile)
{
    const auto entry = [](const std::string& title, const std::string& password) {
        return "<Entry><String><Key>Title</Key><Value>" + title +
               "</Value></String><String><Key>Password</Key><Value>" + password + "</Value></String></Entry>\n";
    };
    const std::string big = entry("big", std::string(16 << 20, 'x'));
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += entry("e" + std::to_string(i), "pw");
    const auto document = [](const std::string& entries) {
        return "<KeePassFile><Root><Group>" + entries + "</Group></Root></KeePassFile>";
    };
    const auto seconds = [](const std::string& xml, std::size_t expected) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadKeePassXml(xml).entries.size(), expected);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double parts = seconds(document(big), 1) + seconds(document(many), 2000);
    const double whole = seconds(document(big + many), 2001);
    EXPECT_LT(whole, 3 * parts + 0.05) << "whole " << whole << " s, parts " << parts << " s";
}

}  // namespace
