// "Export...": the open safe, with the edits not yet saved, goes to a new
// owner-only KeePass database under a new master password typed twice
// (offered first), or to a KeePass XML file after the warning; an existing
// file is never replaced.
#include "SafePageFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sys/stat.h>

#include "engine/Sodium.h"
#include "platform/Exception.h"
#include "safe/KeePassXml.h"
#include "safe/SafeExport.h"

using namespace sealwick;

namespace {

// Runs "Export..." three times on one safe: cancelled at the question, written as XML, then aimed
// at a file that exists. The seam answers from queues, so the answers have to be queued before the
// menu item is triggered.
TEST_F(SafePageTest, ExportWarnsThenWritesTheOpenSafeToANewFile)
{
    NewSafe(SafePath(), "pw", TMethod::DES);
    AddItem("mail <&>");
    AddItem("notes");
    SelectItem(0);
    // Goes into the memo in one piece, where TypeValue sends a key press for each character.
    Value()->insertPlainText("Grüße €");
    SelectItem(1);
    TypeValue("one\ntwo");

    // Cancel (also Esc): no dialog, no file.
    DialogSeam::QueueAnswer(2);
    MenuItem("Exportsafe1")->trigger();
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    const DialogSeam::Question& question = DialogSeam::Questions().front();
    EXPECT_TRUE(question.text.contains(kExportNotEncrypted)) << question.text.toStdString();
    // A queued answer is an index into this list: 0 picks the database, 1 the XML file and 2
    // Cancel, the answer queued above.
    EXPECT_EQ(question.buttons, (QStringList{"KeePass Database...", "KeePass XML...", "Cancel"}));
    EXPECT_EQ(question.defaultButton, 0) << "Enter takes the encrypted database";
    // NewSafe asked for one file name itself, so a count of one shows that the cancelled export
    // never reached a file dialog.
    EXPECT_TRUE(DialogSeam::FileRequests().size() == 1) << "only the new safe's dialog";

    const QString xml = dir.filePath("out.xml");
    DialogSeam::QueueAnswer(1);
    DialogSeam::QueueFileName(xml);
    MenuItem("Exportsafe1")->trigger();
    const DialogSeam::FileRequest& request = DialogSeam::FileRequests().back();
    EXPECT_TRUE(request.saveDialog);
    // The safe is my.sfe, so my.xml is offered; the queued answer then picks out.xml instead.
    EXPECT_EQ(request.fileName, dir.filePath("my.xml")) << "named after the safe, in its folder";
    // ExpectMessage wants exactly one message, and nothing has been cleared since the test began,
    // so this also shows that the cancelled export said nothing.
    ExpectMessage(Messages(), "The safe has been exported to " + xml, "Information", TMsgIcon::Information);

    const TKeePassContents read = ReadKeePassXml(ReadFile(xml));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].title.View(), "mail <&>");
    EXPECT_EQ(read.entries[0].value.View(), "Grüße €");
    EXPECT_EQ(read.entries[1].value.View(), "one\r\ntwo") << "the memo's line ends";
#ifndef _WIN32
    // (Windows has no permission bits: the file gets its folder's rights.)
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(xml).constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif

    // Confirmed in the dialog or not, an existing file stays as it is.
    WriteFile(xml, "keep me");
    DialogSeam::QueueAnswer(1);
    DialogSeam::QueueFileName(xml);
    // Called directly and not through the menu item, so that the exception reaches EXPECT_THROW
    // without passing through Qt's signal delivery.
    EXPECT_THROW(page->Export(), EFExistsError);
    EXPECT_EQ(ReadFile(xml), "keep me");
    EXPECT_TRUE(LooksOpen());
}

// A mistyped repeat, a cancelled first box and then a matching pair. What the page wrote is
// finally read back by another program, so the test does not rest on the project's own reader.
TEST_F(SafePageTest, ExportToADatabaseAsksTheMasterPasswordTwiceAndKeePassXcOpensIt)
{
    // GTEST_SKIP returns from the test body, so the safe is not even created in such a build.
    if (!sodium_built_in())
        GTEST_SKIP() << "this build has no libsodium (a Windows build made without SEALWICK_SODIUM_ROOT)";
    NewSafe(SafePath(), "pw", TMethod::DES);
    AddItem("mail");
    SelectItem(0);
    Value()->insertPlainText("Grüße €");
    const QString kdbx = dir.filePath("out.kdbx");
    const QString master = "a new master password, longer than eight";

    // Typed differently, or cancelled: nothing is written.
    for (const std::vector<std::optional<QString>>& answers :
         {std::vector<std::optional<QString>>{master, QString("other")},
          std::vector<std::optional<QString>>{std::nullopt}}) {
        // The order of the dialogs: the question, the file name, then the password boxes. The
        // first round fills both boxes with different texts, the second queues a single Cancel.
        DialogSeam::QueueAnswer(0);
        DialogSeam::QueueFileName(kdbx);
        for (const std::optional<QString>& answer : answers)
            DialogSeam::QueueInput(answer);
        MenuItem("Exportsafe1")->trigger();
        EXPECT_FALSE(QFile::exists(kdbx));
    }
    EXPECT_EQ(DialogSeam::FileRequests().back().fileName, dir.filePath("my.kdbx"));
    // One message after two rounds: the differing passwords are reported, the cancelled box is
    // silent.
    ExpectMessage(Messages(), "The passwords differ; nothing has been exported", "Error", TMsgIcon::Stop);
    // Without this the mismatch message would still be counted below, where exactly one is
    // expected.
    Messages().clear();

    DialogSeam::QueueAnswer(0);
    DialogSeam::QueueFileName(kdbx);
    DialogSeam::QueueInput(master);
    DialogSeam::QueueInput(master);
    MenuItem("Exportsafe1")->trigger();
    ExpectMessage(Messages(), "The safe has been exported to the KeePass database " + kdbx, "Information",
                  TMsgIcon::Information);
    // Both boxes masked, of the modern length, each with its own prompt.
    const std::vector<DialogSeam::InputRequest>& asked = DialogSeam::InputRequests();
    // The list also holds earlier boxes, such as the ones NewSafe and AddItem answered, so only
    // its last two entries are checked; of seven entries these are 5 and 6.
    ASSERT_GE(asked.size(), 2u);
    const QString prompts[] = {"New master password of the database:", "Type the new master password again"};
    for (std::size_t i = 0; i < 2; ++i) {
        const DialogSeam::InputRequest& request = asked[asked.size() - 2 + i];
        EXPECT_EQ(request.caption, "Export to a KeePass database");
        EXPECT_EQ(request.prompt, prompts[i]);
        EXPECT_TRUE(request.masked);
        EXPECT_GE(request.maxLength, 1024) << "not the legacy 8 characters";
    }
    const std::string database = ReadFile(kdbx);
    EXPECT_TRUE(database.starts_with("\x03\xd9\xa2\x9a\x67\xfb\x4b\xb5"));
    // The item's name must not be readable in the file's bytes.
    EXPECT_EQ(database.find("mail"), std::string::npos);
#ifndef _WIN32
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(kdbx).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif

    if (QStandardPaths::findExecutable("keepassxc-cli").isEmpty())
        GTEST_SKIP() << "keepassxc-cli is not installed (Debian's keepassxc; scripts/test installs it)";
    QProcess keepassxc;
    keepassxc.start("keepassxc-cli", {"export", "-q", "-f", "csv", kdbx});
    keepassxc.write((master + "\n").toUtf8());
    // Closing the channel gives the tool an end of input, so it cannot wait for more after the
    // password line.
    keepassxc.closeWriteChannel();
    // False after 30 seconds or if the tool did not start, and the checks of its output are then
    // not reached.
    ASSERT_TRUE(keepassxc.waitForFinished(30000));
    EXPECT_EQ(keepassxc.exitCode(), 0) << keepassxc.readAllStandardError().toStdString();
    // The row holds the safe's name without its ending, the item's name, an empty column and the
    // value; indexOf gives -1 if it is absent.
    EXPECT_NE(keepassxc.readAllStandardOutput().indexOf("\"my\",\"mail\",\"\",\"Grüße €\""), -1);
}

}  // namespace
