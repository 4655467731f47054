// "File Cryptography": the files written and the messages shown.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <optional>

#include "WindowFixture.h"
#include "engine/Sodium.h"
#include "platform/Messages.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

using namespace sealwick;

namespace {

// `folder` is the current folder while this lives, also when a check fails.
class TCurrentFolder {
public:
    // The member initialiser runs before the body, so before_ holds the old folder by the time
    // setCurrent changes it. The current folder belongs to the whole process, so a test that left
    // it changed would shift relative names in later tests.
    explicit TCurrentFolder(const QString& folder) : before_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~TCurrentFolder() { QDir::setCurrent(before_); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    QString before_;
};

}  // namespace

class FilePageTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->pages->SetCurrentIndex(2);
    }
    void Name(const QString& name) { form->file_page->file_name->setText(name); }
    // A click on Encrypt or Decrypt, and the wait until the work has ended.
    void Run(QPushButton* button)
    {
        ConfirmFilePassword(button);
        Click(button);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 10000));
    }
};

// A typo in the password would lock a file that nothing opens: "Encrypt"
// asks for it again and writes nothing unless it is typed the same.
// "Decrypt" asks nothing.
TEST_F(FilePageTest, EncryptAsksForThePasswordAgain)
{
    const QString plain = Path(QStringLiteral("a.txt"));
    WriteFile(plain, "letter");
    Name(plain);
    Type(form->file_page->password, QStringLiteral("pw"));
    const struct {
        const char* label;
        std::optional<QString> again;
        QStringList shown;
    } cases[] = {
        {"typo", QStringLiteral("wp"), {QStringLiteral("Error: The passwords differ; nothing has been encrypted")}},
        {"longer", QStringLiteral("pw2"), {QStringLiteral("Error: The passwords differ; nothing has been encrypted")}},
        {"cancelled", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DialogSeam::QueueInput(c.again);
        Click(form->file_page->encrypt_button);
        EXPECT_FALSE(form->file_page->work->Busy());
        ASSERT_EQ(DialogSeam::InputRequests().size(), 1u);
        EXPECT_EQ(DialogSeam::InputRequests()[0].caption, QStringLiteral("Encrypt"));
        EXPECT_TRUE(DialogSeam::InputRequests()[0].masked);
        DialogSeam::InputRequests().clear();
        EXPECT_EQ(TakeMessages(), c.shown);
        EXPECT_FALSE(QFileInfo::exists(plain + QStringLiteral(".locked")));
    }
    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(plain + QStringLiteral(".locked")));
    DialogSeam::InputRequests().clear();

    Name(plain + QStringLiteral(".locked"));
    Run(form->file_page->decrypt_button);
    EXPECT_TRUE(DialogSeam::InputRequests().empty());
    EXPECT_EQ(ReadFile(plain + QStringLiteral(".locked.unlocked")), "letter");
}

TEST_F(FilePageTest, LockAndUnlockWriteNewFilesAndLeaveTheInputAlone)
{
    const QString plain = Path(QStringLiteral("a.txt"));
    const std::string content("letter\r\n\0\xFF tail", 15);
    WriteFile(plain, content);
    Type(form->file_page->password, QStringLiteral("pw"));
    Click(form->file_page->method->Item(2));
    Name(plain);

    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ") + plain +
                                        QStringLiteral(" has been locked. Original file has not been overwritten")});
    EXPECT_EQ(ReadFile(plain), content);
    const std::string locked = ReadFile(plain + QStringLiteral(".locked"));
    EXPECT_NE(locked, content);

    // Again: the locked file is replaced without asking.
    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice().size(), 1);
    EXPECT_EQ(ReadFile(plain + QStringLiteral(".locked")), locked);

    Name(plain + QStringLiteral(".locked"));
    Run(form->file_page->decrypt_button);
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ") + plain +
                                        QStringLiteral(".locked has been unlocked. Locked file has not been removed")});
    EXPECT_EQ(ReadFile(plain + QStringLiteral(".locked.unlocked")), content);
    EXPECT_EQ(ReadFile(plain + QStringLiteral(".locked")), locked);
}

// Names of any characters: the page locks and unlocks the file of that name
// (on Windows none of them is in one ANSI code page), and a failure names it
// in its own characters.
TEST_F(FilePageTest, NamesOfAnyCharactersAreLockedUnlockedAndReported)
{
    Type(form->file_page->password, QStringLiteral("pw"));
    for (const QString& name :
         {QStringLiteral("Grüße €.txt"), QStringLiteral("файл.doc"), QStringLiteral("名前 ☃.bin")}) {
        const QString plain = Path(name);
        WriteFile(plain, "content of " + name.toStdString());
        Name(plain);
        Run(form->file_page->encrypt_button);
        EXPECT_EQ(TakeNotice(),
                  QStringList{QStringLiteral("Information: ") + plain +
                              QStringLiteral(" has been locked. Original file has not been overwritten")});
        Name(plain + QStringLiteral(".locked"));
        Run(form->file_page->decrypt_button);
        EXPECT_EQ(TakeNotice().size(), 1);
        EXPECT_EQ(ReadFile(plain + QStringLiteral(".locked.unlocked")), "content of " + name.toStdString())
            << name.toStdString();

        const QString missing = Path(QStringLiteral("gone ") + name);
        Name(missing);
        Run(form->file_page->encrypt_button);
        EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Sealwick: ") + kCannotOpenFile + missing +
                                            QStringLiteral(": No such file or directory.")});
    }
}

TEST_F(FilePageTest, EmptyPasswordAsksForOneAndTouchesNoFile)
{
    const QString plain = Path(QStringLiteral("b.bin"));
    WriteFile(plain, "data");
    Name(plain);
    for (QPushButton* button : {form->file_page->encrypt_button, form->file_page->decrypt_button}) {
        Run(button);
        EXPECT_EQ(TakeMessages(), QStringList{QStringLiteral("Information: ") + kPleaseProvideAPassword});
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("b.bin")});
}

TEST_F(FilePageTest, ErrorsNameTheFileAndShowNoSuccess)
{
    Type(form->file_page->password, QStringLiteral("pw"));
    const QString missing = Path(QStringLiteral("missing.doc"));
    const QString tiny = Path(QStringLiteral("tiny.locked"));
    WriteFile(tiny, "abc");  // shorter than one block
    const struct {
        QString name;
        QPushButton* button;
        QString shown;
    } cases[] = {
        {missing, form->file_page->encrypt_button,
         QStringLiteral("Sealwick: ") + kCannotOpenFile + missing + QStringLiteral(": No such file or directory.")},
        {missing, form->file_page->decrypt_button,
         QStringLiteral("Sealwick: ") + kCannotOpenFile + missing + QStringLiteral(": No such file or directory.")},
        {QString(), form->file_page->encrypt_button,
         QStringLiteral("Sealwick: ") + kCannotOpenFile + QStringLiteral(": No such file or directory.")},
        {tiny, form->file_page->decrypt_button,
         QStringLiteral("Sealwick: ") + kInvalidFileFormat + QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        Name(c.name);
        Run(c.button);
        EXPECT_EQ(TakeNotice(), QStringList{c.shown}) << c.name.toStdString();
    }
    // No output of a failed operation, not even an empty ".unlocked" file,
    // and no temporary file left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tiny.locked")});
}

// A relative name is resolved against the current folder and reported as
// it was typed.
TEST_F(FilePageTest, RelativeNameIsUsedAndReportedAsTyped)
{
    const TCurrentFolder inside(dir.path());
    ASSERT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    const std::string content = "relative content";
    WriteFile(Path(QStringLiteral("r.txt")), content);
    Type(form->file_page->password, QStringLiteral("pw"));

    Name(QStringLiteral("r.txt"));
    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral(
                                "Information: r.txt has been locked. Original file has not been overwritten")});
    Name(QStringLiteral("./r.txt.locked"));
    Run(form->file_page->decrypt_button);
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ./r.txt.locked has been unlocked. Locked "
                                                       "file has not been removed")});
    EXPECT_EQ(ReadFile(Path(QStringLiteral("r.txt.locked.unlocked"))), content);
}

// The page's inputs are read only when a button is pressed.
TEST_F(FilePageTest, TypingPasswordOrNameOrChoosingMethodDoesNothing)
{
    const QString plain = Path(QStringLiteral("kept.txt"));
    WriteFile(plain, "kept");
    Type(form->file_page->password, QStringLiteral("pw"));
    Type(form->file_page->file_name, plain);
    Type(form->file_page->file_name, QStringLiteral("\n"));
    Click(form->file_page->method->Item(3));
    Click(form->file_page->method->Item(1));
    EXPECT_EQ(form->file_page->file_name->text(), plain);
    EXPECT_TRUE(TakeMessages().isEmpty());
    EXPECT_TRUE(DialogSeam::FileRequests().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.txt")});
    // Nor on the other pages.
    EXPECT_EQ(form->encrypt_page->encrypted->Text(), QString());
    EXPECT_EQ(form->decrypt_page->message->Text(), QString());
}

TEST_F(FilePageTest, SelectPutsTheChosenPathAndCancelKeepsTheName)
{
    Name(QStringLiteral("typed"));
    DialogSeam::QueueFileName(std::nullopt);
    Click(form->file_page->select_button);
    EXPECT_EQ(form->file_page->file_name->text(), QStringLiteral("typed"));

    DialogSeam::QueueFileName(Path(QStringLiteral("chosen.doc")));
    Click(form->file_page->select_button);
    // In the system's form (backslashes on Windows), as a dropped name.
    EXPECT_EQ(form->file_page->file_name->text(), QDir::toNativeSeparators(Path(QStringLiteral("chosen.doc"))));
    const auto request = DialogSeam::FileRequests().back();
    EXPECT_EQ(request.title, QStringLiteral("Select file to encrypt/decrypt"));
    EXPECT_EQ(request.filter, QStringLiteral("Any file (*.*)|*.*"));
    EXPECT_FALSE(request.saveDialog);
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// A file dropped from a file manager: the page takes what lands on it (or
// on a control that takes no drops), the edit what lands on the edit.
TEST_F(FilePageTest, DroppedFileGivesItsFullPath)
{
    const QString dropped = Path(QStringLiteral("dropped file.pdf"));
    for (QWidget* target : {form->file_tab, static_cast<QWidget*>(form->file_page->file_name)}) {
        Name(QStringLiteral("before"));
        EXPECT_TRUE(Drop(target, {dropped}));
        EXPECT_EQ(form->file_page->file_name->text(), QDir::toNativeSeparators(dropped));
    }
}

// "Convert to age...": the locked file becomes a new age file beside it
// (".locked" replaced by ".age") under a new password typed twice, the
// locked file left as it was; a password typed differently, or a Cancel,
// writes nothing. (The real age decrypts what the same conversion writes:
// tests/cli/ConvertToAgeTest.cpp.)
TEST_F(FilePageTest, ConvertToAgeWritesAnAgeFileUnderANewPasswordTypedTwice)
{
    if (!sodium_built_in())
        GTEST_SKIP() << "this build has no libsodium (a Windows build made without SEALWICK_SODIUM_ROOT)";
    const QString plain = Path(QStringLiteral("report.pdf"));
    WriteFile(plain, "the plain report");
    Type(form->file_page->password, QStringLiteral("pw"));
    Name(plain);
    Run(form->file_page->encrypt_button);
    TakeNotice();
    const QString locked = plain + QStringLiteral(".locked");
    const std::string lockedBytes = ReadFile(locked);
    Name(locked);
    const QString age = Path(QStringLiteral("report.pdf.age"));

    struct TCase {
        const char* what;
        std::vector<std::optional<QString>> answers;
        QStringList messages;
    } refused[] = {
        {"cancelled", {std::nullopt}, {}},
        {"cancelled the second time", {QStringLiteral("new one"), std::nullopt}, {}},
        {"typed differently",
         {QStringLiteral("new one"), QStringLiteral("new 1")},
         {QStringLiteral("Error: The passwords differ; nothing has been converted")}},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.what);
        for (const std::optional<QString>& answer : c.answers)
            DialogSeam::QueueInput(answer);
        Click(form->file_page->age_button);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 10000));
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_FALSE(QFileInfo::exists(age));
    }

    const QString passphrase = QStringLiteral("a long new passphrase, Grüße");
    DialogSeam::QueueInput(passphrase);
    DialogSeam::QueueInput(passphrase);
    Click(form->file_page->age_button);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 20000));
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ") + locked +
                                        QStringLiteral(" has been converted into an age file. Locked file has not "
                                                       "been removed")});
    const DialogSeam::InputRequest& asked = DialogSeam::InputRequests().back();
    EXPECT_TRUE(asked.masked);
    EXPECT_GE(asked.maxLength, 1024) << "not the legacy 8 characters";
    const std::string written = ReadFile(age);
    EXPECT_TRUE(written.starts_with("age-encryption.org/v1\n-> scrypt ")) << written.substr(0, 40);
    EXPECT_EQ(written.find("plain report"), std::string::npos);
    EXPECT_EQ(ReadFile(locked), lockedBytes);
}

// Where a method is chosen, each item says in one line what it protects
// against and points to the modern formats.
TEST_F(FilePageTest, EveryMethodItemSaysInOneLineWhatItProtectsAgainst)
{
    for (TRadioGroup* group : {form->file_page->method}) {
        for (int i = 0; i < group->Count(); ++i) {
            const QString tip = group->Item(i)->toolTip();
            SCOPED_TRACE(tip.toStdString());
            EXPECT_FALSE(tip.contains('\n'));
            EXPECT_TRUE(tip.contains(QStringLiteral("age")) && tip.contains(QStringLiteral("KeePassXC")));
        }
    }
    EXPECT_TRUE(form->file_page->method->Item(0)->toolTip().contains(QStringLiteral("XOR mask")));
    EXPECT_TRUE(form->file_page->method->Item(1)->toolTip().contains(QStringLiteral("2^56")));
}
