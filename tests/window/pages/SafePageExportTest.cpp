// "Export...": the open safe, with the edits not yet saved, goes to a new
// owner-only KeePass XML file only after the warning is answered, and an
// existing file is never replaced.
#include "SafePageFixture.h"

#include <QFile>
#include <sys/stat.h>

#include "platform/Exception.h"
#include "safe/KeePassXml.h"
#include "safe/SafeExport.h"

using namespace sealwick;

namespace {

TEST_F(SafePageTest, ExportWarnsThenWritesTheOpenSafeToANewFile)
{
    NewSafe(SafePath(), "pw", TMethod::DES);
    AddItem("mail <&>");
    AddItem("notes");
    SelectItem(0);
    Value()->insertPlainText("Grüße €");
    SelectItem(1);
    TypeValue("one\ntwo");

    // Cancel (also Enter and Esc): no dialog, no file.
    DialogSeam::QueueAnswer(1);
    MenuItem("Exportsafe1")->trigger();
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    const DialogSeam::Question& question = DialogSeam::Questions().front();
    EXPECT_TRUE(question.text.startsWith(kExportNotEncrypted)) << question.text.toStdString();
    EXPECT_EQ(question.buttons, (QStringList{"Export...", "Cancel"}));
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_TRUE(DialogSeam::FileRequests().size() == 1) << "only the new safe's dialog";

    const QString xml = dir.filePath("out.xml");
    DialogSeam::QueueAnswer(0);
    DialogSeam::QueueFileName(xml);
    MenuItem("Exportsafe1")->trigger();
    const DialogSeam::FileRequest& request = DialogSeam::FileRequests().back();
    EXPECT_TRUE(request.saveDialog);
    EXPECT_EQ(request.fileName, dir.filePath("my.xml")) << "named after the safe, in its folder";
    ExpectMessage(Messages(), "The safe has been exported to " + xml, "Information", TMsgIcon::Information);

    const TKeePassContents read = ReadKeePassXml(ReadFile(xml));
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0].title.Str(), "mail <&>");
    EXPECT_EQ(read.entries[0].value.Str(), "Grüße €");
    EXPECT_EQ(read.entries[1].value.Str(), "one\r\ntwo") << "the memo's line ends";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(xml).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Confirmed in the dialog or not, an existing file stays as it is.
    WriteFile(xml, "keep me");
    DialogSeam::QueueAnswer(0);
    DialogSeam::QueueFileName(xml);
    EXPECT_THROW(page->Export(), EFExistsError);
    EXPECT_EQ(ReadFile(xml), "keep me");
    EXPECT_TRUE(LooksOpen());
}

}  // namespace
