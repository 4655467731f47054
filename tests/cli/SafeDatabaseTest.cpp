// safe export --kdbx: a safe becomes a new KeePass database that the real
// keepassxc-cli opens under the new master password, with every item's
// name and value as its entry's title and Password or Notes, byte for byte;
// KeePassXC refuses the database under another password and with any byte
// changed; nothing of the items is in the file in the clear.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "CliRunner.h"
#include "engine/TextCodec.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

const std::string kMaster = "a master password longer than eight, ünïcode";
const std::map<std::string, std::string> kEnv{{"SW_PASSWORD", "secret"}, {"SW_MASTER", kMaster}};

using Items = std::vector<std::pair<std::string, std::string>>;

#define SKIP_WITHOUT_KEEPASSXC()                                                                                       \
    do {                                                                                                               \
        if (!ToolInstalled("keepassxc-cli"))                                                                           \
            GTEST_SKIP() << "keepassxc-cli is not installed (Debian's keepassxc; scripts/test installs it)";           \
    } while (false)

void MakeSafe(const std::string& path, const Items& items)
{
    TSafeFile safe = TSafeFile::Create(path, TMethod::DES, "secret");
    for (const auto& [name, value] : items)
        safe.Store(name, value);
    safe.Save();
}

TCliResult ExportDatabase(const std::string& safe, const std::string& output)
{
    return RunCli(TCliRun{{"--password-env", "SW_PASSWORD", "--new-password-env", "SW_MASTER", "-m", "des", "safe",
                           "export", "--kdbx", safe, "-o", output},
                          {},
                          kEnv,
                          false});
}

// keepassxc-cli reads the password from its standard input when that is no
// terminal.
TCliResult KeePassXc(const std::vector<std::string>& args, const std::string& password = kMaster)
{
    return RunTool("keepassxc-cli", args, password + "\n");
}

// The rows of KeePassXC's CSV export (a header row naming the columns,
// every field quoted, quotes doubled), each as column to value. Its XML
// export would not do: it leaves out the characters U+0080 to U+009F,
// which the database itself keeps.
std::vector<std::map<std::string, std::string>> RowsOf(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted && c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
            rows.back().back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            rows.back().emplace_back();
        } else if (!quoted && c == '\n') {
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    if (rows.back() == std::vector<std::string>(1))
        rows.pop_back();
    std::vector<std::map<std::string, std::string>> entries;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        entries.emplace_back();
        for (std::size_t f = 0; f < rows[r].size() && f < rows[0].size(); ++f)
            entries.back()[rows[0][f]] = rows[r][f];
    }
    return entries;
}

// What each item must become: its title, and its value as the Password
// when it has no line break, else as the Notes beside an empty Password,
// in the one group named `group`.
void ExpectEntries(const std::string& csv, const Items& items, const std::string& group)
{
    const auto entries = RowsOf(csv);
    ASSERT_EQ(entries.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string title = bytes_to_text(items[i].first);
        const std::string value = bytes_to_text(items[i].second);
        const bool note = value.find_first_of("\r\n") != std::string::npos;
        auto strings = entries[i];
        SCOPED_TRACE(title);
        EXPECT_EQ(strings["Group"], group);
        EXPECT_EQ(strings["Title"], title);
        EXPECT_EQ(strings["Password"], note ? "" : value);
        EXPECT_EQ(strings["Notes"], note ? value : "");
    }
}

// The awkward names and values of the XML export's test: Windows-1252
// bytes, UTF-8, bytes that are neither, line ends, XML's own characters,
// nothing at all.
const Items kAwkward = {
    {"mail \"work\" <&>", "p<a>&ss \"q\" 'a'"},
    {"Gr\xfc\xdf"
     "e \x80",
     "caf\xe9 \x93quoted\x94"},
    {"\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"},
    {"raw \xff\xfe\x81", "\xc3\x28 \xa0\x9d"},
    {"note", "first line\r\nsecond line\r\n\r\n"},
    {"", "empty name"},
    {"empty value", ""},
    {"  spaced  ", "\ttab ]]> "},
};

// The safe NAME.sfe of `items` in `dir`, exported to NAME.kdbx: the export
// says nothing, and keepassxc-cli opens the database with each item as an
// entry of the one group named after the safe (the database's root, as in
// the XML export).
void ExpectKeePassXcOpensTheExport(const TTempDir& dir, const std::string& name, const Items& items)
{
    MakeSafe(dir / (name + ".sfe"), items);
    const TCliResult exported = ExportDatabase(dir / (name + ".sfe"), dir / (name + ".kdbx"));
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.err, "");
    EXPECT_EQ(exported.out, "");
    const TCliResult opened = KeePassXc({"export", "-q", "-f", "csv", dir / (name + ".kdbx")});
    ASSERT_EQ(opened.status, 0) << opened.err;
    ExpectEntries(opened.out, items, name);
}

TEST(SafeDatabase, KeePassXcOpensItWithEveryNameAndValueByteForByte)
{
    SKIP_WITHOUT_KEEPASSXC();
    TTempDir dir;
    ASSERT_NO_FATAL_FAILURE(ExpectKeePassXcOpensTheExport(dir, "Old Safe", kAwkward));
    EXPECT_EQ(PermissionBits(dir / "Old Safe.kdbx"), 0600u);
    const std::string database = ReadFile(dir / "Old Safe.kdbx");
    for (const char* plain : {"p<a>&ss", "first line", "empty name", "Old Safe", "mail"})
        EXPECT_EQ(database.find(plain), std::string::npos) << plain;
}

TEST(SafeDatabase, KeePassXcOpensASafeOfTenThousandItems)
{
    SKIP_WITHOUT_KEEPASSXC();
    TTempDir dir;
    Items items;
    for (int i = 0; i < 10000; ++i)
        items.emplace_back("item " + std::to_string(i),
                           i % 7 == 0 ? "line\nof " + std::to_string(i) : "value " + std::to_string(i * 7919));
    ExpectKeePassXcOpensTheExport(dir, "large", items);
}

TEST(SafeDatabase, KeePassXcRefusesAnotherPasswordAndEveryChangedByte)
{
    SKIP_WITHOUT_KEEPASSXC();
    TTempDir dir;
    MakeSafe(dir / "s.sfe", {{"a", "1"}, {"b", "two\nlines"}});
    ASSERT_EQ(ExportDatabase(dir / "s.sfe", dir / "s.kdbx").status, 0);
    const std::string database = ReadFile(dir / "s.kdbx");
    ASSERT_EQ(KeePassXc({"ls", "-q", dir / "s.kdbx"}).status, 0);

    const TCliResult wrong = KeePassXc({"ls", dir / "s.kdbx"}, "a master password longer than eight");
    EXPECT_NE(wrong.status, 0);
    EXPECT_NE(wrong.err.find("Invalid credentials"), std::string::npos) << wrong.err;

    // The header (its cipher's nonce sits in its first hundred bytes), the
    // header's HMAC, the first block's data, the last byte of the stream
    // (the final block's HMAC).
    const std::size_t headerEnd = database.find("\r\n\r\n") + 4;
    const std::size_t positions[] = {60, headerEnd + 40, headerEnd + 64 + 36 + 10, database.size() - 40};
    for (const std::size_t at : positions) {
        SCOPED_TRACE(at);
        std::string changed = database;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        WriteFile(dir / "changed.kdbx", changed);
        const TCliResult refused = KeePassXc({"ls", "-q", dir / "changed.kdbx"});
        EXPECT_NE(refused.status, 0) << refused.out;
        EXPECT_EQ(refused.out, "");
    }
}

TEST(SafeDatabase, ExportToADatabaseWritesNoFileWhenItCannot)
{
    TTempDir dir;
    MakeSafe(dir / "s.sfe", {{"a", "1"}});
    MakeSafe(dir / "control.sfe", {{"bell", "ring\a"}});
    WriteFile(dir / "taken.kdbx", "keep me");
    struct TCase {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"existing file",
         {"--new-password-env", "SW_MASTER", "safe", "export", "--kdbx", dir / "s.sfe", "-o", dir / "taken.kdbx"},
         kCannotCreateFile + (dir / "taken.kdbx") + ": File exists"},
        {"standard output",
         {"--new-password-env", "SW_MASTER", "safe", "export", "--kdbx", dir / "s.sfe"},
         "A KeePass database goes to a new file: give it with -o FILE"},
        {"no new password",
         {"safe", "export", "--kdbx", dir / "s.sfe", "-o", dir / "out.kdbx"},
         "No terminal to ask for the password: give it with --new-password-env VAR or --new-password-file FILE"},
        {"empty new password",
         {"--new-password-env", "EMPTY", "safe", "export", "--kdbx", dir / "s.sfe", "-o", dir / "out.kdbx"},
         kPleaseProvideAPassword},
        {"a new password for the XML",
         {"--new-password-env", "SW_MASTER", "safe", "export", dir / "s.sfe", "-o", dir / "out.kdbx"},
         "The XML export is not encrypted and takes no new password: add --kdbx for a database"},
        {"control character",
         {"--new-password-env", "SW_MASTER", "safe", "export", "--kdbx", dir / "control.sfe", "-o", dir / "out.kdbx"},
         "The item \"bell\" cannot be exported: its value holds the character U+0007, which KeePass's XML format "
         "cannot carry"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"--password-env", "SW_PASSWORD", "-m", "des"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::map<std::string, std::string> env = kEnv;
        env["EMPTY"] = "";
        const TCliResult result = RunCli(TCliRun{args, {}, env, false});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sealwick-cli: " + c.message + "\n");
        EXPECT_FALSE(FileExists(dir / "out.kdbx"));
    }
    EXPECT_EQ(ReadFile(dir / "taken.kdbx"), "keep me");
}

TEST(SafeDatabase, TheNewMasterPasswordIsAskedTwiceOnTheTerminal)
{
    SKIP_WITHOUT_KEEPASSXC();
    TTempDir dir;
    MakeSafe(dir / "s.sfe", {{"a", "1"}});
    const std::vector<std::string> args{"-m", "des", "safe", "export", "--kdbx", dir / "s.sfe", "-o", dir / "t.kdbx"};
    std::string terminal;
    const TCliResult differ = RunCliOnTerminal(
        args, {}, {{"Password: ", "secret"}, {"New password: ", "one"}, {"Repeat the password: ", "two"}}, terminal);
    EXPECT_EQ(differ.status, 1);
    EXPECT_EQ(differ.err, "sealwick-cli: The passwords do not match\n");
    EXPECT_FALSE(FileExists(dir / "t.kdbx"));

    const TCliResult same = RunCliOnTerminal(
        args, {}, {{"Password: ", "secret"}, {"New password: ", kMaster}, {"Repeat the password: ", kMaster}},
        terminal);
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(terminal.find(kMaster), std::string::npos);  // not echoed
    EXPECT_EQ(KeePassXc({"ls", "-q", dir / "t.kdbx"}).status, 0);
}

}  // namespace
