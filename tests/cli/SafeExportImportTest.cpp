// safe export and safe import: a safe goes out as KeePass XML into a new
// owner-only file or standard output, and comes back with the same names
// and values byte for byte; a refused import changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include <optional>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "safe/KeePassXml.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

// Makes safes with TSafeFile, sends them through the export and import commands, and reads the
// results back with TSafeFile or ReadKeePassXml. The helpers must agree on DES and the password
// "secret", or the safes will not open. Each test works in its own temporary directory, and a
// refused command is checked by its exact message and by the files it must leave alone.
const std::map<std::string, std::string> kEnv{{"SW_PASSWORD", "secret"}, {"OTHER", "other"}};
// Compared with the whole of standard error, so one more message from a successful export to a
// file fails the test.
const std::string kWarning =
    "sealwick-cli: warning: the export is not encrypted: anyone who can read it can read every item. "
    "Import it into KeePassXC or KeePass, then delete it.\n";

using Items = std::vector<std::pair<std::string, std::string>>;

// The method is fixed to des because MakeSafe and ItemsOf use TMethod::DES.
TCliResult Safe(std::vector<std::string> args, const std::string& passwordVariable = "SW_PASSWORD")
{
    args.insert(args.begin(), {"--password-env", passwordVariable, "-m", "des", "safe"});
    return RunCli(TCliRun{std::move(args), {}, kEnv, false});
}

// Stores the bytes as given, without the text codec, so a safe can hold names and values that are
// not valid UTF-8, such as "raw \xff\xfe\x81".
void MakeSafe(const std::string& path, const Items& items)
{
    TSafeFile safe = TSafeFile::Create(path, TMethod::DES, "secret");
    for (const auto& [name, value] : items)
        safe.Store(name, value);
    safe.Save();
}

// Gives the items in the order of Names(). A safe that does not open yields one telling pair
// instead of an empty list, which would look like a safe without items.
Items ItemsOf(const std::string& path)
{
    std::optional<TSafeFile> safe;
    if (TSafeFile::Open(path, TMethod::DES, "secret", safe) != TSafeFile::OpenResult::Opened)
        return {{"(does not open)", ""}};
    Items items;
    for (const std::string& name : safe->Names())
        items.emplace_back(name, safe->Show(name));
    return items;
}

// Names and values as the safe holds them: Windows-1252 bytes (what the old
// program wrote), UTF-8 for what Windows-1252 lacks, bytes that are neither,
// line ends, XML's own characters, nothing at all.
const Items kAwkward = {
    {"mail \"work\" <&>", "p<a>&ss \"q\" 'a'"},
    {"Gr\xfc\xdf"
     "e \x80",
     "caf\xe9 \x93quoted\x94"},
    {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
    {"raw \xff\xfe\x81", "\xc3\x28 \xa0"},
    {"note", "first line\r\nsecond line\r\n\r\n"},
    {"", "empty name"},
    {"empty value", ""},
};

TEST(SafeExportImport, ExportAndImportGiveBackEveryNameAndValueByteForByte)
{
    TTempDir dir;
    MakeSafe(dir / "old.sfe", kAwkward);
    const TCliResult exported = Safe({"export", dir / "old.sfe", "-o", dir / "old.xml"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, kWarning);
    EXPECT_EQ(exported.out, "");
    // The mode is compared just where PermissionBits gives one; 0600 is read and write for the
    // owner alone.
    if (const std::optional<unsigned> bits = PermissionBits(dir / "old.xml")) {
        EXPECT_EQ(*bits, 0600u);
    }

    // Standard output, with or without "-o -", carries the same entries.
    for (std::vector<std::string> args : {std::vector<std::string>{"export", dir / "old.sfe"},
                                          std::vector<std::string>{"export", "-o", "-", dir / "old.sfe"}}) {
        const TCliResult out = Safe(args);
        EXPECT_EQ(out.status, 0) << out.err;
        // Compares the number of entries; their contents are checked through the import below.
        EXPECT_EQ(ReadKeePassXml(out.out).entries.size(), kAwkward.size());
    }

    // Starts empty, so no title can clash and the import needs no --replace.
    MakeSafe(dir / "new.sfe", {});
    const TCliResult imported = Safe({"import", dir / "new.sfe", dir / "old.xml"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");
    // Comparing the vectors covers the order of the items as well as their bytes.
    EXPECT_EQ(ItemsOf(dir / "new.sfe"), kAwkward);
}

TEST(SafeExportImport, ExportWritesNoFileWhenItCannot)
{
    TTempDir dir;
    MakeSafe(dir / "s.sfe", {{"a", "1"}});
    WriteFile(dir / "taken.xml", "keep me");
    // The item that can be exported comes first, so an export that wrote as it went would leave a
    // partial out.xml before it met the U+0007.
    MakeSafe(dir / "control.sfe", {{"fine", "1"}, {"bell", "ring\a"}});
    struct TCase {
        const char* what;
        std::vector<std::string> args;
        std::string message;
        const char* passwordVariable = "SW_PASSWORD";
    } cases[] = {
        {"existing file",
         {"export", dir / "s.sfe", "-o", dir / "taken.xml"},
         kCannotCreateFile + (dir / "taken.xml") + ": File exists"},
        {"wrong password", {"export", dir / "s.sfe", "-o", dir / "out.xml"}, kInvalidPasswordForThisSafe, "OTHER"},
        {"control character",
         {"export", dir / "control.sfe", "-o", dir / "out.xml"},
         "The item \"bell\" cannot be exported: its value holds the character U+0007, which KeePass's XML format "
         "cannot carry"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TCliResult result = Safe(c.args, c.passwordVariable);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
        EXPECT_EQ(result.out, "");
        // The existing-file case writes to taken.xml instead, which is checked after the loop.
        EXPECT_FALSE(FileExists(dir / "out.xml"));
    }
    EXPECT_EQ(ReadFile(dir / "taken.xml"), "keep me");
}

TEST(SafeExportImport, ImportRefusesNamesTheSafeHoldsUnlessReplaceAndChangesNothingThen)
{
    TTempDir dir;
    const std::string safe = dir / "s.sfe";
    MakeSafe(safe, {{"a", "old a"}, {"keep", "kept"}});
    // The new name b stands before the clashing a: an import that saved item by item would have
    // added b before it was refused.
    MakeSafe(dir / "from.sfe", {{"b", "new b"}, {"a", "new a"}});
    ASSERT_EQ(Safe({"export", dir / "from.sfe", "-o", dir / "from.xml"}).status, 0);
    const std::string entry = "<Entry><String><Key>Title</Key><Value>t</Value></String></Entry>";
    // The safe holds no "t", so this clash is between the two entries of the file itself.
    WriteFile(dir / "twice.xml", "<KeePassFile><Root><Group>" + entry + entry + "</Group></Root></KeePassFile>");
    WriteFile(dir / "broken.xml", "<KeePassFile><Root>");
    // Past the limit by one byte (a sparse file: refused before it is read).
    WriteFile(dir / "huge.xml", "<KeePassFile>");
    // 256 shifted left by 20 is 268,435,456 bytes, and one more makes 268,435,457, the smallest
    // size over the limit.
    std::filesystem::resize_file(dir / "huge.xml", (std::uintmax_t{256} << 20) + 1);
    const std::string before = ReadFile(safe);

    struct TCase {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"name in the safe", dir / "from.xml", "The safe already holds an item named \"a\" (--replace replaces it)"},
        {"title twice", dir / "twice.xml",
         dir / "twice.xml" + " holds two entries titled \"t\"; a safe's names are unique"},
        {"not well-formed", dir / "broken.xml", dir / "broken.xml" + ": The file ends inside <Root> (line 1)"},
        {"missing file", dir / "missing.xml", kCannotOpenFile + (dir / "missing.xml") + ": No such file or directory"},
        {"too large", dir / "huge.xml",
         dir / "huge.xml" +
             " is larger than 256 MiB, the most a KeePass XML file may hold here (exports with attachments of some "
             "190 MB fit): remove large attachments in KeePass or KeePassXC and export again"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TCliResult result = Safe({"import", safe, c.file});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
        // Also keeps the cases independent, since they all import into this one safe.
        EXPECT_EQ(ReadFile(safe), before);
    }

    // The same file that was refused above, so --replace alone makes the difference.
    const TCliResult replaced = Safe({"import", "--replace", safe, dir / "from.xml"});
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    // a keeps its first place with the new value, keep is untouched although the file does not
    // name it, and b is added at the end.
    EXPECT_EQ(ItemsOf(safe), (Items{{"a", "new a"}, {"keep", "kept"}, {"b", "new b"}})) << "replaced in place";
}

}  // namespace
