// `sealwick FILE`: which command lines name a file, and the window that the
// file opens with, driven through its real widgets.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <optional>
#include <vector>

#include "ShownText.h"
#include "WindowFixture.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"
#include "window/StartFile.h"
#include "window/TextBytes.h"
#include "window/pages/SafePage.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

using namespace sealwick;

// gtest finds PrintTo through the argument's namespace, so it has to stand in the one QString is
// in, which these macros open if Qt was built with one. Failed comparisons then show the text in
// quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

TEST(StartFileTest, OneNameOrDashDashAndANameOpensAFileAnythingElseIsIgnored)
{
    // Names as the system writes them (backslashes on Windows).
    const QString here = QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/"));
    // An absolute path needs the drive on Windows, so the case is built from the real root instead
    // of a fixed "/tmp".
    const std::string root = QDir::rootPath().toStdString();  // "/", or "C:/" on Windows
    // An empty `file` means that the command line names no file to open.
    struct Case {
        std::vector<std::string> arguments;
        std::optional<QString> file;
    };
    // A relative name is expected as an absolute one under the current folder. "-reverse" alone
    // gives nothing, but after "--" it is a name. In "-platform minimal a.txt" the last word could
    // be a file, yet a leading option makes the whole line ignored, as do two names or an empty
    // one.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"notes.txt"}, here + "notes.txt"},
        {{root + "tmp/my.sfe"}, QDir::toNativeSeparators(QString::fromStdString(root) + "tmp/my.sfe")},
        {{"Grüße сейф.sfe"}, here + QStringLiteral("Grüße сейф.sfe")},
        {{"--", "-reverse"}, here + "-reverse"},
        {{"-reverse"}, std::nullopt},
        {{"-style", "fusion"}, std::nullopt},
        {{"-platform", "minimal", "a.txt"}, std::nullopt},
        {{"a.txt", "b.txt"}, std::nullopt},
        {{"--"}, std::nullopt},
        {{""}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Element 0 is the program's name, as in argv, so the case {} is passed as {"sealwick"}.
        std::vector<std::string> arguments{"sealwick"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        // The failure text shows just the first argument: {"--"} and {"--", "-reverse"} both print
        // "--", and the expected value tells them apart.
        EXPECT_EQ(StartFile(arguments), c.file) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    }
}

// Written the way TakeMessages gives a message: caption, colon, blank, text. The line break
// between the two sentences belongs to the text.
const QString kCouldNotOpenSafeMessage =
    QStringLiteral("Information: ") + kCouldNotOpenSafe + QLatin1Char('\n') + kCheckPasswordAndMethod;

// The helpers look the widgets up by object name on each call instead of keeping pointers, because
// a test may replace `form` with a new window, and pointers into the old one would dangle.
class StartFileWindowTest : public WindowTest {
protected:
    QPushButton* SafeButton() const { return form->findChild<QPushButton*>(QStringLiteral("btn_safe")); }
    QListWidget* SafeKeys() const { return form->findChild<QListWidget*>(QStringLiteral("safe_keys")); }
    // Names the safe waiting to be opened, later the open one.
    QLabel* FileName() const { return form->findChild<QLabel*>(QStringLiteral("safe_file_name")); }
    // Type adds keys to what the box already holds, so the box is cleared first: after "wrong",
    // typing "pw" would otherwise give "wrongpw". The same button closes an open safe, so call
    // this while none is open.
    void OpenSafeWith(const QString& password)
    {
        form->safe_page->password->clear();
        Type(form->safe_page->password, password);
        Click(SafeButton());
    }
};

TEST_F(StartFileWindowTest, ASafeWaitsOnMySafeUntilOpenSafeIsPressedWithItsPassword)
{
    // As StartFile gives it: in the system's form.
    const QString path = QDir::toNativeSeparators(Path(QStringLiteral("my.sfe")));
    // The file does not exist yet. Choosing it must just show page 3, name it and put the focus in
    // the password box, without an error.
    ChooseStartFile(*form, path);
    EXPECT_EQ(form->pages->CurrentIndex(), 3);
    EXPECT_EQ(form->focusWidget(), form->safe_page->password);
    ASSERT_NE(FileName(), nullptr);
    EXPECT_EQ(FileName()->text(), path);
    EXPECT_EQ(FileName()->toolTip(), path);
    EXPECT_EQ(Shown(SafeButton()->text()), QStringLiteral("Open Safe"));

    // Nothing was read: the safe is written only now, and it is what opens.
    TSafeFile safe = TSafeFile::Create(FileNameBytes(path), TMethod::Blowfish, "pw");
    ASSERT_TRUE(safe.Add("mail"));
    safe.Save();

    // With no password typed the click gives a message, and the safe goes on waiting.
    Click(SafeButton());
    EXPECT_EQ(TakeMessages(), QStringList{QStringLiteral("Information: ") + kPleaseProvideThePassword});
    // A wrong password does not drop the waiting safe either: its path still shows, and the next
    // try opens it without a file dialog.
    OpenSafeWith(QStringLiteral("wrong"));
    EXPECT_EQ(TakeMessages(), QStringList{QStringLiteral("Error: ") + kInvalidPasswordForThisSafe});
    EXPECT_EQ(FileName()->text(), path);

    OpenSafeWith(QStringLiteral("pw"));
    EXPECT_EQ(TakeMessages(), QStringList());
    EXPECT_EQ(Shown(SafeButton()->text()), QStringLiteral("Close"));
    ASSERT_EQ(SafeKeys()->count(), 1);
    EXPECT_EQ(SafeKeys()->item(0)->text(), QStringLiteral("mail"));
    // The prefix tells an open safe from a waiting one, which shows the bare path.
    EXPECT_EQ(FileName()->text(), "Safe file: " + path);
    // The file dialog was never asked; once closed, the next safe is asked for.
    EXPECT_TRUE(DialogSeam::FileRequests().empty());
    // This click closes the safe, as the button now reads "Close". The queued nullopt then leaves
    // the file dialog without a name, and the one request counted shows that the closed safe was
    // not taken up again.
    Click(SafeButton());
    DialogSeam::QueueFileName(std::nullopt);
    OpenSafeWith(QStringLiteral("pw"));
    EXPECT_EQ(DialogSeam::FileRequests().size(), 1u);
}

TEST_F(StartFileWindowTest, AMissingSafeIsForgottenAndTheDialogAsksNext)
{
    // The upper-case extension still leads to the safe page, so case does not matter in telling a
    // safe from other files.
    ChooseStartFile(*form, Path(QStringLiteral("missing.SFE")));
    EXPECT_EQ(form->pages->CurrentIndex(), 3);
    OpenSafeWith(QStringLiteral("pw"));
    EXPECT_EQ(TakeMessages(), QStringList{kCouldNotOpenSafeMessage});
    EXPECT_TRUE(FileName()->text().isEmpty());
    DialogSeam::QueueFileName(std::nullopt);
    // The failed open emptied the label and forgot the name, so this click has no safe to try and
    // asks for one. The count covers both clicks: one request in all.
    Click(SafeButton());
    EXPECT_EQ(DialogSeam::FileRequests().size(), 1u);
}

TEST_F(StartFileWindowTest, AnyOtherFileStandsInFileNameOnTheFilePage)
{
    // The last extension is not that of a safe, so the path goes to page 2, and the focus to that
    // page's password box.
    const QString path = Path(QStringLiteral("report.pdf.locked"));
    ChooseStartFile(*form, path);
    EXPECT_EQ(form->pages->CurrentIndex(), 2);
    EXPECT_EQ(form->file_page->file_name->text(), path);
    EXPECT_EQ(form->focusWidget(), form->file_page->password);
    EXPECT_TRUE(FileName()->text().isEmpty());
    EXPECT_EQ(TakeMessages(), QStringList());
}

// A safe dropped on "My Safe" waits for its password as a start file does;
// Enter in the password box then opens it.
TEST_F(StartFileWindowTest, ADroppedSafeOpensWithItsPasswordAndEnter)
{
    const QString path = Path(QStringLiteral("dropped.sfe"));
    TSafeFile safe = TSafeFile::Create(FileNameBytes(path), TMethod::Blowfish, "pw");
    ASSERT_TRUE(safe.Add("mail"));
    safe.Save();
    form->pages->SetCurrentIndex(3);

    // Neither this file nor other.sfe below is ever written; the drop is judged by name, before
    // any reading.
    Drop(form->safe_tab, {Path(QStringLiteral("notes.txt"))});
    EXPECT_TRUE(FileName()->text().isEmpty()) << "only a safe is taken";
    Drop(form->safe_tab, {path});
    EXPECT_EQ(FileName()->text(), QDir::toNativeSeparators(path));
    EXPECT_EQ(form->focusWidget(), form->safe_page->password);

    // Type turns the "\n" into a press of Return, so this enters the password and confirms it in
    // one go.
    Type(form->safe_page->password, QStringLiteral("pw\n"));
    EXPECT_EQ(TakeMessages(), QStringList());
    EXPECT_EQ(Shown(SafeButton()->text()), QStringLiteral("Close"));
    ASSERT_EQ(SafeKeys()->count(), 1);
    EXPECT_TRUE(DialogSeam::FileRequests().empty());

    // With the safe open, Enter there does nothing, and no drop replaces it.
    Drop(form->safe_tab, {Path(QStringLiteral("other.sfe"))});
    QTest::keyClick(form->safe_page->password, Qt::Key_Return);
    EXPECT_EQ(Shown(SafeButton()->text()), QStringLiteral("Close"));
    EXPECT_EQ(FileName()->text(), "Safe file: " + QDir::toNativeSeparators(path));
}

// The safe opened last and its method are offered at the next start; the
// password is not kept anywhere.
TEST_F(StartFileWindowTest, TheLastSafeAndItsMethodAreOfferedAtTheNextStart)
{
    const QString path = Path(QStringLiteral("last.sfe"));
    // The other tests open Blowfish safes without choosing a method, so Blowfish is what a fresh
    // window starts with. Rijndael differs from it, so finding it in the next window shows that it
    // was remembered.
    TSafeFile safe = TSafeFile::Create(FileNameBytes(path), TMethod::Rijndael, "secretpw");
    safe.Save();
    form->safe_page->SetPendingSafe(path);
    // The method has to be set before opening, to the one the safe was created with.
    form->findChild<TRadioGroup*>(QStringLiteral("safe_method"))->SetItemIndex(index_of(TMethod::Rijndael));
    OpenSafeWith(QStringLiteral("secretpw"));
    ASSERT_EQ(Shown(SafeButton()->text()), QStringLiteral("Close"));
    Click(SafeButton());
    // Read once the safe has been opened and closed, so the search covers what both steps left in
    // the settings.
    const std::string settings = ReadFile(QString::fromLocal8Bit(qgetenv("SEALWICK_SETTINGS")));
    EXPECT_EQ(settings.find("secretpw"), std::string::npos);

    // The new window is built before the assignment destroys the old one, so for a moment both
    // exist. It stands for the next start of the program and shares just the stored settings with
    // the first.
    form = std::make_unique<TMainWindow>();
    form->safe_page->OfferLastSafe();
    EXPECT_EQ(FileName()->text(), QDir::toNativeSeparators(path));
    EXPECT_EQ(MethodChosenIn(*form->findChild<TRadioGroup*>(QStringLiteral("safe_method"))), TMethod::Rijndael);
    // Neither path nor method is given again: opening with the password alone shows that both
    // offered values are really used, not just displayed.
    OpenSafeWith(QStringLiteral("secretpw"));
    EXPECT_EQ(Shown(SafeButton()->text()), QStringLiteral("Close"));
    EXPECT_TRUE(DialogSeam::FileRequests().empty());
    Click(SafeButton());

    // A safe that is gone is not offered.
    ASSERT_TRUE(QFile::remove(path));
    // The settings still name the safe, but its file was removed, so the label must stay empty.
    form = std::make_unique<TMainWindow>();
    form->safe_page->OfferLastSafe();
    EXPECT_TRUE(FileName()->text().isEmpty());
}
