// "Copy value" and "Rename...": from the pop-up menu and their keys on the list.
#include "SafePageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include "engine/Operations.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

// One clipboard serves the whole application and outlives each test's window, which is why SetUp
// empties it.
QClipboard* Clipboard()
{
    return QGuiApplication::clipboard();
}

// Starts each test with "mail" selected and the list focused, so that Ctrl+C reaches the list;
// "other" is there as a second value to copy.
class CopyValue : public SafePageTest {
protected:
    void SetUp() override
    {
        SafePageTest::SetUp();
        Clipboard()->clear();
        NewSafe(SafePath(), "pw");
        AddItem("mail");
        // Goes to the item just added, since adding an item selects it.
        TypeValue(kValue);
        AddItem("other");
        TypeValue("other value");
        SelectItem(0);
        Keys()->setFocus();
        QApplication::setActiveWindow(top.get());
    }
    QTimer* ClearTimer() const { return Control<QTimer>("clipboard_timer"); }
    // Emits the signal by name, so the connected handler runs now and not after the interval.
    // QTimer::timeout is a private signal and cannot be emitted directly from here.
    void TimeUp() const { QMetaObject::invokeMethod(ClearTimer(), "timeout"); }

    const QString kValue = "hunter2 x\nsecond line";
};

}  // namespace

TEST_F(CopyValue, CtrlCOnTheListCopiesTheValueMarkedSecretAndClearsItAfterThirtySeconds)
{
    QTest::keyClick(Keys(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = Clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // replace changes its string in place, hence the copy of the constant. The memo's single line
    // feed is expected as "hunter2 x\r\nsecond line".
    EXPECT_EQ(data->text(), QString(kValue).replace("\n", "\r\n")) << "the value as stored, CR LF";
    // KDE's clipboard manager keeps entries marked this way out of its history.
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_TRUE(ClearTimer()->isActive());
    EXPECT_EQ(ClearTimer()->interval(), 30000);
    EXPECT_TRUE(Messages().empty());

    TimeUp();
    EXPECT_TRUE(Clipboard()->text().isEmpty());
}

// When the time is up, the handler may clear the clipboard only if it still holds the copied
// value; here other text has replaced it.
TEST_F(CopyValue, WhatWasCopiedSinceStaysOnTheClipboard)
{
    SelectItem(1);
    MenuItem("Copysafevalue1")->trigger();
    EXPECT_EQ(Clipboard()->text(), "other value");
    Clipboard()->setText("copied later");
    TimeUp();
    EXPECT_EQ(Clipboard()->text(), "copied later");
}

TEST_F(CopyValue, CtrlCElsewhereCopiesWhatItAlwaysDid)
{
    // In the memo Ctrl+C copies the memo's selection, not the value.
    Value()->setFocus();
    QTextCursor cursor = Value()->textCursor();
    cursor.setPosition(0);
    // Selects from 0 to 2, the first two letters of "hunter2".
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    Value()->setTextCursor(cursor);
    QTest::keyClick(Value(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard()->text(), "hu");
    // An ordinary copy is not marked as secret and starts no countdown.
    EXPECT_FALSE(Clipboard()->mimeData()->hasFormat("x-kde-passwordManagerHint"));
    EXPECT_FALSE(ClearTimer()->isActive());
}

TEST_F(CopyValue, ClosingTheProgramTakesTheValueOffTheClipboard)
{
    MenuItem("Copysafevalue1")->trigger();
    ASSERT_FALSE(Clipboard()->text().isEmpty());
    Click("btn_safe");
    // Destroys the page with its window while the application and its clipboard live on. `page`,
    // `area` and `password` dangle from here, so only the clipboard is looked at; TearDown's reset
    // of the empty pointer does nothing.
    top.reset();
    EXPECT_TRUE(Clipboard()->text().isEmpty());
}

TEST_F(SafePageTest, RenameKeepsTheValueAsStoredAndRefusesATakenName)
{
    using namespace std::string_literals;
    // A value no memo could give back, and one that does not decrypt.
    TSafeFile safe = TSafeFile::Create(QFile::encodeName(SafePath()).toStdString(), TMethod::Blowfish, "pw");
    safe.Add("odd");
    // The "s" suffix keeps the whole text. A plain literal would turn into a string that ends at
    // the zero byte, leaving just "zero".
    safe.Store("odd", "zero\0byte\nlone feed"s);
    safe.Add("bad");
    // Puts the text into the file as given, so selecting the item later fails to decrypt it.
    safe.StoreEncrypted("bad", "#not base64#");
    safe.Add("last");
    safe.Save();
    // Kept in its encrypted form, to be compared byte for byte with what the renamed item holds in
    // the file.
    const std::string oddStored = safe.StoredValue("odd");

    OpenSafe(SafePath(), "pw");
    SelectItem(0);
    Keys()->setFocus();
    DialogSeam::QueueInput("renamed");
    QTest::keyClick(Keys(), Qt::Key_F2);
    // Opening the safe asks for no text, so the one request is the rename's.
    ASSERT_EQ(DialogSeam::InputRequests().size(), 1u);
    EXPECT_EQ(DialogSeam::InputRequests()[0].caption, "Item name");
    EXPECT_EQ(DialogSeam::InputRequests()[0].value, "odd") << "the old name to edit";
    EXPECT_EQ(DialogSeam::InputRequests()[0].maxLength, 255);
    // The renamed item comes last, as its section does in the file, and is selected.
    EXPECT_EQ(ListedNames(), QStringList({"bad", "last", "renamed"}));
    EXPECT_EQ(Keys()->currentRow(), 2);
    // The memo shows the value only up to the zero byte. A rename that took the value from the
    // memo would lose the rest, which the check of the file at the end would notice.
    EXPECT_EQ(Value()->toPlainText(), "zero");

    // A taken name, the same name and Cancel change nothing.
    Messages().clear();
    DialogSeam::QueueInput("last");
    MenuItem("Renamesafeitem1")->trigger();
    ExpectMessage(Messages(), "An item with this name already exists", "Error", TMsgIcon::Stop);
    DialogSeam::QueueInput("renamed");
    MenuItem("Renamesafeitem1")->trigger();
    DialogSeam::QueueInput(std::nullopt);
    MenuItem("Renamesafeitem1")->trigger();
    EXPECT_EQ(ListedNames(), QStringList({"bad", "last", "renamed"}));
    // Still the one message about the taken name: the unchanged name and Cancel are both silent.
    EXPECT_EQ(Messages().size(), 1u);

    Messages().clear();
    SelectItem(0);  // does not decrypt: shown as stored, with its error
    Messages().clear();
    DialogSeam::QueueInput("still bad");
    MenuItem("Renamesafeitem1")->trigger();
    EXPECT_EQ(ListedNames(), QStringList({"last", "renamed", "still bad"}));

    // Closes the safe, so that the file read next holds the renamed items.
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    // Encrypts the name but takes the value as it stands, so that a stored value, even a broken
    // one, can be expected unchanged.
    const auto section = [](const std::string& name, const std::string& value) {
        return "[" + encrypt_text("pw", name, TMethod::Blowfish) + "]\r\nvalue=" + value + "\r\n\r\n";
    };
    // "last" was added without a value, and the file holds the encrypted empty text for it.
    const std::string items = section("last", encrypt_text("pw", "", TMethod::Blowfish)) +
                              section("renamed", oddStored) + section("still bad", "#not base64#");
    EXPECT_EQ(written.substr(written.size() - items.size()), items);
    // The validation section and three items; a section left behind under an old name would make
    // it five or more.
    EXPECT_EQ(std::count(written.begin(), written.end(), '['), 4);
}

// An item that the file lists without its value (changed by hand or by
// another program): showing it is an error, and so is renaming it, which
// then adds no item of the new name.
TEST_F(SafePageTest, AnItemWhoseValueTheFileLacksIsAnErrorAndRenamesToNothing)
{
    const std::string path = QFile::encodeName(SafePath()).toStdString();
    TSafeFile safe = TSafeFile::Create(path, TMethod::Blowfish, "pw");
    safe.Store("kept", "value");
    safe.Save();
    // The section's name decrypts to "lost", so the item is listed, but the line below it is no
    // "value=" line.
    WriteFile(SafePath(), ReadFile(SafePath()) + "[" + encrypt_text("pw", "lost", TMethod::Blowfish) +
                              "]\r\nnot a value line\r\n\r\n");
    const std::string error = "The safe file holds no value for this item under its encrypted name.";

    OpenSafe(SafePath(), "pw");
    EXPECT_EQ(ListedNames(), QStringList({"kept", "lost"}));
    // Drops whatever opening the safe may have shown, so that the single message counted next
    // comes from selecting the item.
    Messages().clear();
    SelectItem(1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.toStdString(), error);
    EXPECT_EQ(Value()->toPlainText(), "") << "no empty value passed off as the item's";

    Messages().clear();
    Keys()->setFocus();
    DialogSeam::QueueInput("renamed");
    QTest::keyClick(Keys(), Qt::Key_F2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text.toStdString(), error);
    EXPECT_EQ(ListedNames(), QStringList({"kept", "lost"}));

    Click("btn_safe");
    std::optional<TSafeFile> saved;
    // Reads the file afresh, so the names checked are those on disk and not the page's list. The
    // assertion also guards `saved`, which is used only after a successful opening.
    ASSERT_EQ(TSafeFile::Open(path, TMethod::Blowfish, "pw", saved), TSafeFile::OpenResult::Opened);
    EXPECT_EQ(saved->Names(), (std::vector<std::string>{"kept", "lost"})) << "no item of the new name";
}

TEST_F(SafePageTest, TheMenuOffersRenameAndCopyWithTheirKeys)
{
    EXPECT_EQ(MenuItem("Renamesafeitem1")->text(), "Rename...");
    EXPECT_EQ(MenuItem("Renamesafeitem1")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(MenuItem("Copysafevalue1")->text(), "Copy value");
    // The platform's standard copy key, which is Ctrl+C on Linux and Windows.
    EXPECT_EQ(MenuItem("Copysafevalue1")->shortcut(), QKeySequence(QKeySequence::Copy));
    // The first two keep their places.
    const auto actions = Control<QMenu>("safe_menu")->actions();
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions[0]->objectName(), "Newsafeitem1");
    EXPECT_EQ(actions[1]->objectName(), "Removesafeitem1");
}

// A deleted item comes back with Ctrl+Z on the list, last deleted first,
// its value exactly as stored, until the safe is closed.
TEST_F(SafePageTest, CtrlZOnTheListBringsDeletedItemsBack)
{
    NewSafe(SafePath(), "pw");
    for (const char* name : {"mail", "bank", "shop"}) {
        AddItem(name);
        TypeValue(QString(name) + " secret");
    }
    SelectItem(0);
    // Leaves "bank" and "shop". With "shop" deleted next, the deleted items wait in the order
    // "mail", "shop", and the last is the first to return.
    DeleteSelected(true);
    SelectItem(1);  // "shop", now second
    DeleteSelected(true);
    EXPECT_EQ(ListedNames(), QStringList({"bank"}));
    auto* notice = area->findChild<QLabel*>("safe_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->toolTip().startsWith("Deleted \"shop\".")) << notice->toolTip().toStdString();

    Keys()->setFocus();
    QApplication::setActiveWindow(top.get());
    QTest::keyClick(Keys(), Qt::Key_Z, Qt::ControlModifier);
    // The item returns at the end of the list, selected and with its value shown.
    EXPECT_EQ(ListedNames(), QStringList({"bank", "shop"}));
    EXPECT_EQ(Keys()->currentItem()->text(), "shop");
    EXPECT_EQ(Value()->toPlainText(), "shop secret");

    // A name taken again meanwhile is not given away twice.
    AddItem("mail");
    Messages().clear();
    MenuItem("safe_undo_delete")->trigger();
    ExpectMessage(Messages(), "An item with this name already exists", "Error", TMsgIcon::Stop);
    SelectItem(2);
    // Now two items named "mail" wait: the old one with "mail secret" and, above it, this one
    // without a value.
    DeleteSelected(true);  // the new "mail"
    MenuItem("safe_undo_delete")->trigger();  // brings back the new one (empty)
    MenuItem("safe_undo_delete")->trigger();  // refused: "mail" is there
    EXPECT_EQ(ListedNames(), QStringList({"bank", "shop", "mail"}));
    // A refused item is not dropped: the old "mail" still waits, so there is something left to
    // bring back.
    EXPECT_TRUE(MenuItem("safe_undo_delete")->isEnabled());

    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    // The empty value shows which "mail" came back: the old one would have brought "mail secret".
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw",
                                 {{"bank", "bank secret"}, {"shop", "shop secret"}, {"mail", ""}}));
    EXPECT_FALSE(MenuItem("safe_undo_delete")->isEnabled()) << "nothing to bring back once closed";
}
