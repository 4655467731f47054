/*
 * Checks an INI file held in memory: text is parsed into ordered sections, looked up and changed
 * there, and reaches the disk only when UpdateFile is called. The parsing cases compare the text
 * written back with one normal layout, CR LF line ends and an empty line after each section. The
 * lookup and writing tests use text alone, while the file tests share a fixture with a folder of
 * its own. Save failures come from a hook that stays set until it is replaced, so each test must
 * leave it cleared.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/Messages.h"
#include "safe/IniFile.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using namespace std::string_literals;
using Strings = std::vector<std::string>;

// Parses text without touching the disk; the file name is never used, because no caller saves the
// result.
TMemIniFile FromText(const std::string& text)
{
    TMemIniFile ini = TMemIniFile::Empty("unused.ini");
    ini.SetText(text);
    return ini;
}

struct LoadCase {
    const char* what;
    std::string text;
    std::string saved;
};

class IniLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(IniLoading, SavesInTheNormalLayout)
{
    EXPECT_EQ(FromText(GetParam().text).GetText(), GetParam().saved);
}

// In the first case LF followed by CR ends two lines, and the empty one between them is skipped.
// The zero-byte case needs the s suffix: without it the string would already end at the zero and
// the parser would never see it. A line holding only = stays as an empty key with an empty value.
// [] is a section with an empty name, but a lone [ or ] is an ordinary line of the section above
// it.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniLoading,
    testing::Values(LoadCase{"line ends CR, LF and CR LF", "[a]\rk=1\n[b]\r\nk=2\n\r[c]",
                             "[a]\r\nk=1\r\n\r\n[b]\r\nk=2\r\n\r\n[c]\r\n\r\n"},
                    LoadCase{"a zero byte ends the text", "[a]\r\nk=1\r\n\0[b]\r\nk=2\r\n"s, "[a]\r\nk=1\r\n\r\n"},
                    LoadCase{"codes 0 to 32 trimmed, also inside brackets",
                             "\x01\t [ \x1f name\t] \x20\r\n\tk=v\x02\r\n", "[name]\r\nk=v\r\n\r\n"},
                    LoadCase{"comments and empty lines skipped",
                             "[a]\r\n; note\r\n   ;indented note\r\n\r\n \t \r\nk=1\r\n", "[a]\r\nk=1\r\n\r\n"},
                    LoadCase{"lines before the first section dropped", "k=0\r\nloose\r\n[a]\r\nk=1\r\n",
                             "[a]\r\nk=1\r\n\r\n"},
                    LoadCase{"key lines trimmed around the first =", "[a]\r\n  key  =  x = y  \r\n=\r\n",
                             "[a]\r\nkey=x = y\r\n=\r\n\r\n"},
                    LoadCase{"a line without = kept as it is", "[a]\r\n  just  text \r\n", "[a]\r\njust  text\r\n\r\n"},
                    LoadCase{"duplicate names kept as further sections", "[a]\r\nk=1\r\n[A]\r\nk=2\r\n",
                             "[a]\r\nk=1\r\n\r\n[A]\r\nk=2\r\n\r\n"},
                    LoadCase{"empty and bare sections", "[]\r\n[b]\r\n[\r\n]\r\n", "[]\r\n\r\n[b]\r\n[\r\n]\r\n\r\n"},
                    LoadCase{"bytes 128 to 255 pass", "[\xe9\xff]\r\n\x80=\xa0\r\n", "[\xe9\xff]\r\n\x80=\xa0\r\n\r\n"},
                    LoadCase{"nothing at all", "", ""}),
    CaseNameOf<LoadCase>);

TEST(IniLookup, IgnoresAsciiCaseAndFindsTheFirstOfEqualNames)
{
    TMemIniFile ini = FromText("[Sec]\r\nValue=first\r\n[sEC]\r\nvalue=second\r\n[x]\r\n[SEC]\r\nvalue=third\r\n");
    EXPECT_EQ(ini.ReadString("SEC", "VALUE"), "first");

    // The whole line is replaced, so the key takes the caller's spelling (Value becomes value),
    // while the section header keeps its own. The later sections of the same name stay untouched.
    ini.WriteString("sec", "value", "changed");
    EXPECT_EQ(ini.GetText(),
              "[Sec]\r\nvalue=changed\r\n\r\n[sEC]\r\nvalue=second\r\n\r\n[x]\r\n\r\n[SEC]\r\nvalue=third\r\n\r\n");

    // Each erase takes the first of the name; the next one is found after it.
    ini.EraseSection("SeC");
    EXPECT_EQ(ini.ReadString("sec", "value"), "second");
    ini.EraseSection("sec");
    EXPECT_EQ(ini.ReadString("sec", "value"), "third");
    EXPECT_EQ(ini.ReadSections(), (Strings{"x", "SEC"}));
    ini.EraseSection("sec");
    EXPECT_FALSE(ini.SectionExists("sec"));
    // With every match erased, the write makes a new section at the end, spelled as the caller
    // gave it.
    ini.WriteString("sEc", "value", "new");
    EXPECT_EQ(ini.ReadSections(), (Strings{"x", "sEc"}));

    // Only ASCII letters fold: bytes above 127 must match exactly.
    ini.WriteString("\xc9", "value", "upper");
    // The two bytes differ only in bit 0x20, as an ASCII letter's two cases do, so folding by that
    // bit alone would wrongly match them.
    EXPECT_FALSE(ini.SectionExists("\xe9"));
    EXPECT_EQ(ini.ReadString("\xe9", "value", "none"), "none");
}

TEST(IniLookup, SectionExistsOnlyWithALine)
{
    TMemIniFile ini = FromText("[empty]\r\n[full]\r\nother=1\r\n");
    // A header without lines does not count as existing, yet it is still kept: a later write finds
    // it and fills it.
    EXPECT_FALSE(ini.SectionExists("empty"));
    EXPECT_TRUE(ini.SectionExists("full"));
    EXPECT_FALSE(ini.SectionExists("missing"));
    EXPECT_EQ(ini.ReadString("full", "value", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("missing", "value"), "");
}

TEST(IniWriting, ChangesInPlaceAndAppendsWhatIsMissing)
{
    TMemIniFile ini = FromText("[a]\r\nvalue=1\r\n[b]\r\nvalue=2\r\n[c]\r\nvalue=3\r\n");
    ini.WriteString("b", "value", "two");
    ini.WriteString("d", "value", "4");
    // A new key goes after the section's last line, before the empty line that closes it; a new
    // section, like d, goes to the end of the text.
    ini.WriteString("a", "extra", "x");
    EXPECT_EQ(ini.GetText(),
              "[a]\r\nvalue=1\r\nextra=x\r\n\r\n[b]\r\nvalue=two\r\n\r\n[c]\r\nvalue=3\r\n\r\n[d]\r\nvalue=4\r\n\r\n");

    // An empty section found by name takes the line rather than a new section.
    TMemIniFile bare = FromText("[a]\r\n");
    bare.WriteString("A", "value", "1");
    EXPECT_EQ(bare.GetText(), "[a]\r\nvalue=1\r\n\r\n");
}

TEST(IniWriting, ManyErasesAndAppendsKeepTheOrderAndTheIndex)
{
    // Enough churn to make the tombstoned slots compact several times.
    TMemIniFile ini = TMemIniFile::Empty("unused.ini");
    Strings expected;
    for (int i = 0; i < 1000; ++i)
        ini.WriteString("s" + std::to_string(i), "value", std::to_string(i));
    // Of each three sections, the first is erased and written again, the second only erased and
    // the third left alone. A rewritten section loses its old place, so the 333 untouched ones
    // come first and the 334 rewritten ones follow, both in rising order. Erasing by a capital S
    // makes the index fold case here too.
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) {
            ini.EraseSection("S" + std::to_string(i));
            ini.WriteString("s" + std::to_string(i), "value", "again" + std::to_string(i));
        } else if (i % 3 == 1) {
            ini.EraseSection("s" + std::to_string(i));
        } else {
            expected.push_back("s" + std::to_string(i));
        }
    }
    for (int i = 0; i < 1000; i += 3)
        expected.push_back("s" + std::to_string(i));

    EXPECT_EQ(ini.ReadSections(), expected);
    EXPECT_EQ(ini.ReadString("s999", "value"), "again999");
    EXPECT_EQ(ini.ReadString("s998", "value"), "998");
    EXPECT_FALSE(ini.SectionExists("s997"));
    EXPECT_EQ(FromText(ini.GetText()).ReadSections(), expected);

    ini.Clear();
    EXPECT_EQ(ini.GetText(), "");
    // s2 was present until now, so finding it would mean that Clear emptied the text but not the
    // index.
    EXPECT_FALSE(ini.SectionExists("s2"));
}

class IniFiles : public testing::Test {
protected:
    // Runs also after a failed assertion or an escaped exception, so a hook left set cannot make
    // the next test's file calls fail.
    void TearDown() override { SetFileFaultHook({}); }
    TestFolder folder;
};

TEST_F(IniFiles, LoadsAndSavesByteForByte)
{
    const std::string path = folder / "safe.sfe";
    write_file(path, "junk\n[ one ]\nvalue = 1\n;c\n[two]\r\nvalue=2");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadSections(), (Strings{"one", "two"}));
    ini.UpdateFile();
    EXPECT_EQ(read_file(path), "[one]\r\nvalue=1\r\n\r\n[two]\r\nvalue=2\r\n\r\n");
    // The folder holds the safe alone: the save leaves no working file beside it.
    EXPECT_EQ(folder.entries(), Strings{"safe.sfe"});
}

TEST_F(IniFiles, AMissingFileGivesAnEmptyCopyAndCreatesNothing)
{
    TMemIniFile ini(folder / "none.sfe");
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(IniFiles, AnUnreadablePathRaisesCannotOpen)
{
    const std::string path = folder / "dir.sfe";
    std::filesystem::create_directory(path);
    try {
        // Only a missing file gives an empty copy. Any other failure must raise, or a later save
        // could replace content that was never read.
        TMemIniFile ini(path);
        FAIL() << "a folder loaded as a file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), kCannotOpenFile + path + ": Is a directory");
    }
}

TEST_F(IniFiles, NewFilesAreOwnerOnlyAndExistingOnesKeepTheirMode)
{
#if defined(_WIN32)
    GTEST_SKIP() << "permission bits are POSIX; Windows files have none";
#else
    const std::string fresh = folder / "fresh.sfe";
    TMemIniFile::Empty(fresh).UpdateFile();
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string shared = folder / "shared.sfe";
    write_file(shared, "[a]\r\nvalue=1\r\n");
    ASSERT_EQ(::chmod(shared.c_str(), 0644), 0);
    // The save ends in a rename, so the bits of the old file must be carried over; otherwise this
    // one would end with the 0600 of a new file.
    TMemIniFile(shared).UpdateFile();
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
#endif
}

// One way for a save to fail. The hook is given the operation and its byte count; it returns an
// error number, or 0 to let the operation go on, and can lower the count of bytes allowed.
struct SaveFault {
    const char* what;
    TFileFaultHook hook;
    const char* reason;  // the system's, in the message
};

TEST_F(IniFiles, AFailedSaveLeavesTheOldFileAndTheCopy)
{
    const std::vector<SaveFault> faults = {
        {"write fails", [](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Write ? EIO : 0; },
         "Input/output error"},
        {"disk takes half",
         [](TFileOp op, std::size_t n, std::size_t* allowed) {
             // A short write rather than an error: the hook returns 0, and the save itself must
             // turn the missing bytes into the disk-full message.
             if (op == TFileOp::Write)
                 *allowed = n / 2;
             return 0;
         },
         "No space left on device"},
        {"flush fails", [](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Flush ? EIO : 0; },
         "Input/output error"},
        {"rename fails", [](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Rename ? EXDEV : 0; },
         "Invalid cross-device link"},
    };
    const std::string path = folder / "safe.sfe";
    const std::string old = "[old]\r\nvalue=kept\r\n\r\n";
    for (const SaveFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Written anew in each round, because the round before ended with a successful save over
        // it.
        write_file(path, old);
        TMemIniFile ini(path);
        ini.WriteString("new", "value", std::string(100000, 'x'));
        const std::string copy = ini.GetText();

        SetFileFaultHook(fault.hook);
        try {
            ini.UpdateFile();
            // Unlike FAIL, this does not return, so the hook is still cleared below and the
            // remaining faults are tried.
            ADD_FAILURE() << "the save reported success";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), kCannotCreateFile + path + ": " + fault.reason);
        }
        SetFileFaultHook({});

        EXPECT_EQ(read_file(path), old);
        EXPECT_EQ(folder.entries(), Strings{"safe.sfe"});
        // A failed save must not alter the copy in memory, since the retry below writes it out in
        // full.
        EXPECT_EQ(ini.GetText(), copy);
        ini.UpdateFile();  // the copy can be saved again
        EXPECT_EQ(read_file(path), copy);
    }
}

TEST_F(IniFiles, AFileStandingForTheFolderFailsTheSave)
{
    write_file(folder / "plain", "x");
    const std::string path = folder / "plain" + "/safe.sfe";
    // POSIX reports a path below a plain file as "not a directory" rather than as missing. Loading
    // treats both as no file, so the error appears only at the save.
    TMemIniFile ini(path);  // no such file: an empty copy
    ini.WriteString("a", "value", "1");
    try {
        ini.UpdateFile();
        FAIL() << "saved below a file";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), kCannotCreateFile + path + ": Not a directory");
    }
    EXPECT_EQ(read_file(folder / "plain"), "x");
}

}  // namespace
