// Nothing the user keeps is lost or corrupted: repeated names, values the
// memo cannot reproduce, undecryptable content, failed saves, and a window
// closed with a safe open.
#include "../ShownText.h"
#include "SafePageFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QTest>

#include <cerrno>
#include <functional>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"

using namespace sealwick;

namespace {

// The bytes Qt itself would hand to the system for this name. The safe file takes its path in this
// form, and error messages quote it so, which lets a test build the expected text with the same
// call.
std::string PathOf(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// A safe written by the safe file itself, with values no memo can type.
std::string WriteSafe(const QString& path, const TItems& items)
{
    TSafeFile safe = TSafeFile::Create(PathOf(path), TMethod::Blowfish, "pw");
    for (const auto& [name, value] : items) {
        safe.Add(name);
        safe.Store(name, value);
    }
    safe.Save();
    // Returned as read back from disk, so that a test can later demand the very same bytes rather
    // than an equal list of items.
    return ReadFile(path);
}

}  // namespace

TEST_F(SafePageTest, RepeatedNameIsRefusedAndChangesNothing)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("kept");
    // Added while row 0 is selected and holds typed text, so a refusal that still moved the
    // selection, cleared the memo or overwrote the first "a" would show below.
    AddItem("a");
    ExpectMessage(Messages(), "An item with this name already exists", "Error", TMsgIcon::Stop);
    EXPECT_EQ(ListedNames(), QStringList({"a"}));
    EXPECT_EQ(Keys()->currentRow(), 0);
    EXPECT_EQ(Value()->toPlainText(), "kept");

    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "kept"}}));
}

TEST_F(SafePageTest, ShowingAValueNeverRewritesIt)
{
    using namespace std::string_literals;
    // The suffix makes a std::string of the full length; a plain literal would end at the zero
    // byte. The value mixes a lone line feed, a CR LF pair, a zero byte and two bytes that
    // Windows-1252 leaves unassigned.
    const std::string odd = "lone\nfeed\r\nzero\0after\x81\x8d"s;
    const std::string stored = WriteSafe(SafePath(), {{"odd", odd}, {"plain", "x\r\ny"}});

    OpenSafe(SafePath(), "pw");
    SelectItem(0);
    // Both kinds of line break read as "\n" here, so the memo's text alone can't give the stored
    // bytes back.
    EXPECT_EQ(Value()->toPlainText(), "lone\nfeed\nzero") << "shown as far as the zero byte";
    // Leaving the item and coming back gives the page a chance to store the memo's text, which
    // must not happen without an edit.
    SelectItem(1);
    SelectItem(0);
    // An edit undone gives back the value as it was stored.
    TypeValue("z");
    // The memo now shows what it showed before the "z", so Close has to write the whole stored
    // value, with its lone line feed and the bytes after the zero.
    Backspace();
    Click("btn_safe");
    EXPECT_EQ(ReadFile(SafePath()), stored);

    // The user's own edit stores what the memo shows.
    OpenSafe(SafePath(), "pw");
    SelectItem(0);
    TypeValue("!");
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    // After a real edit the memo's text wins: its line breaks are all written as CR LF and the
    // part after the zero byte is gone. "plain", which was not edited, keeps its value.
    EXPECT_EQ(written,
              SafeBytes(written, TMethod::Blowfish, "pw", {{"odd", "lone\r\nfeed\r\nzero!"}, {"plain", "x\r\ny"}}));
}

TEST_F(SafePageTest, UndecryptableSafeIsNotOpened)
{
    const std::string empty = EmptySafeBytes("s.sfe", "pw");
    // Up to and including the first CR LF (hence the + 2), so that a validation value of the
    // test's own can follow it.
    const std::string firstLine = empty.substr(0, empty.find("\r\n") + 2);
    // One item as the file holds it: the encrypted name in brackets, the encrypted value after
    // "value=", then a blank line.
    const std::string good = "[" + encrypt_text("pw", "good", TMethod::Blowfish) +
                             "]\r\nvalue=" + encrypt_text("pw", "", TMethod::Blowfish) + "\r\n\r\n";
    struct {
        const char* label;
        std::string content;
    } const files[] = {
        {"validation value", firstLine + "value=#not base64#\r\n\r\n"},
        {"item name",
         empty + good + "[#not base64#]\r\nvalue=" + encrypt_text("pw", "", TMethod::Blowfish) + "\r\n\r\n"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        WriteFile(SafePath("s.sfe"), file.content);
        TypePassword("pw");
        DialogSeam::QueueFileName(SafePath("s.sfe"));
        // Called directly, so that the exception reaches the test. Both files go through the same
        // page, so the second also runs on a page that has already failed once.
        EXPECT_THROW(page->OpenOrCloseSafe(), Exception);
        EXPECT_EQ(Shown(Button("btn_safe")->text()), "Open");
        EXPECT_TRUE(Method()->isEnabled());
        // In the second file "good" comes before the broken name, so a list filled while the names
        // are being decrypted would hold one item here.
        EXPECT_EQ(Keys()->count(), 0) << "never a partly listed safe";
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(ReadFile(SafePath("s.sfe")), file.content);
    }
    // The page is still usable.
    WriteFile(SafePath("s.sfe"), empty + good);
    OpenSafe(SafePath("s.sfe"), "pw");
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"good"}));
}

// Opens a safe of two items in which the second has a readable name but a value that can't be
// decrypted. The broken value doesn't stop the safe from opening; it matters only once something
// needs that value. Each test starts with "good" selected.
class UndecryptableValue : public SafePageTest {
protected:
    void SetUp() override
    {
        SafePageTest::SetUp();
        const std::string valid = WriteSafe(SafePath(), {{"good", "fine"}});
        // Put together as text, since the value has to be invalid while the name still decrypts
        // under the safe's password.
        stored = valid + "[" + encrypt_text("pw", "bad", TMethod::Blowfish) + "]\r\nvalue=#not base64#\r\n\r\n";
        WriteFile(SafePath(), stored);
        OpenSafe(SafePath(), "pw");
        ASSERT_EQ(ListedNames(), QStringList({"good", "bad"}));
        SelectItem(0);
    }
    std::string stored;
};

TEST_F(UndecryptableValue, SelectingItShowsTheStoredTextAndKeepsItStored)
{
    SelectItem(1);
    ExpectMessage(Messages(), QString(kInvalidBase64Character) + QLatin1Char('.'), "Sealwick", TMsgIcon::Stop);
    EXPECT_EQ(Value()->toPlainText(), "#not base64#") << "the stored text as read";
    EXPECT_EQ(Keys()->currentRow(), 1);
    // An edit undone gives back the stored text as it was, not its encrypted form.
    TypeValue("z");
    Backspace();
    SelectItem(0);
    EXPECT_EQ(Value()->toPlainText(), "fine");
    Click("btn_safe");
    EXPECT_EQ(ReadFile(SafePath()), stored);
}

TEST_F(UndecryptableValue, FailedChangeOfPasswordLeavesTheOldOneInForce)
{
    TypePassword("new");
    DialogSeam::QueueInput("new");
    // "good" stands before the value that can't be decrypted, so a change made item by item in
    // place would already have moved it to the new password when the failure came. The checks
    // below rule that out.
    EXPECT_THROW(page->ChangePassword(), Exception);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ListedNames(), QStringList({"good", "bad"}));
    EXPECT_EQ(Keys()->currentRow(), 0);
    SelectItem(0);
    EXPECT_EQ(Value()->toPlainText(), "fine") << "still read under the old password";
    Click("btn_safe");
    EXPECT_EQ(ReadFile(SafePath()), stored);
}

namespace {

// The two page actions that close an open safe; both have to save first and survive a failing
// save.
enum class Closer { CloseButton, NewSafeButton };

// The label becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
struct FailedClose {
    const char* label;
    TFileOp failing;
    Closer closer;
};

class SafePageFailedClose : public SafePageTest, public ::testing::WithParamInterface<FailedClose> {
protected:
    // Calls the page's methods rather than clicking, so that the exception of a failed save
    // reaches the caller. Both methods close only while a safe is open, which the test makes sure
    // of before each call.
    void CloseSafe()
    {
        switch (GetParam().closer) {
        case Closer::CloseButton:
            page->OpenOrCloseSafe();
            break;
        case Closer::NewSafeButton:
            page->NewOrCloseSafe();
            break;
        }
    }
};

}  // namespace

TEST_P(SafePageFailedClose, LeavesTheFileAsItWasAndTheSafeOpen)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    Click("btn_safe");
    const std::string before = ReadFile(SafePath());

    OpenSafe(SafePath(), "pw");
    AddItem("b");
    SelectItem(0);
    TypeValue("changed");
    const TFileOp failing = GetParam().failing;
    // A non-zero result is the error the operation fails with; 0 lets it go ahead. Set only now,
    // so that the first save, which makes the file to compare with, succeeds.
    SetFileFaultHook([failing](TFileOp op, std::size_t, std::size_t*) { return op == failing ? EIO : 0; });
    try {
        CloseSafe();
        ADD_FAILURE() << "the close did not fail";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message(), kCannotCreateFile + PathOf(SafePath()) + ": Input/output error");
    }
    EXPECT_EQ(ReadFile(SafePath()), before);
    // A failing rename comes after the new content has been written to another file, which must be
    // removed again.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"my.sfe"})) << "no temporary file left";
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"a", "b"}));
    EXPECT_EQ(Value()->toPlainText(), "changed");

    // Tried again, the close keeps everything.
    SetFileFaultHook({});
    // The same way of closing as before, without typing anything again: what is saved must come
    // from the edits the page kept through the failure.
    CloseSafe();
    EXPECT_FALSE(LooksOpen());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "changed"}, {"b", ""}}));
}

INSTANTIATE_TEST_SUITE_P(Table, SafePageFailedClose,
                         ::testing::Values(FailedClose{"WriteOnClose", TFileOp::Write, Closer::CloseButton},
                                           FailedClose{"RenameOnNewSafe", TFileOp::Rename, Closer::NewSafeButton}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(SafePageTest, FolderGoneBeforeTheCloseKeepsTheSafeOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString path = dir.filePath("sub/s.sfe");
    NewSafe(path, "pw");
    AddItem("a");
    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    // With a plain file in its place the folder can't be made again either, so the save fails even
    // if it tries to create missing folders.
    WriteFile(dir.filePath("sub"), "a file where the folder was");
    EXPECT_THROW(page->OpenOrCloseSafe(), EFCreateError);
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"a"}));
}

TEST_F(SafePageTest, ClosingTheWindowSavesTheOpenSafe)
{
    page->QueryClose();  // no safe open: nothing to do
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("unsaved until now");
    page->QueryClose();
    EXPECT_FALSE(LooksOpen());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "unsaved until now"}}));
}

// Only "Delete" leaves no item selected: a click that would clear the
// selection keeps it, so the memo's text still goes to the item it shows.
TEST_F(SafePageTest, ClicksThatWouldClearTheSelectionKeepIt)
{
    struct Gesture {
        const char* label;
        std::function<void(QListWidget*, int)> act;
    };
    // Near the bottom edge of the list, which is below the items only while the few added here
    // don't fill its height.
    const auto below = [](QListWidget* keys) { return QPoint(10, keys->viewport()->height() - 5); };
    const auto on = [](QListWidget* keys, int row) { return keys->visualItemRect(keys->item(row)).center(); };
    const Gesture gestures[] = {
        {"click below the items",
         [&](QListWidget* keys, int) { QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, below(keys)); }},
        {"right click below the items",
         [&](QListWidget* keys, int) { QTest::mouseClick(keys->viewport(), Qt::RightButton, {}, below(keys)); }},
        {"ctrl+click on the selected item",
         [&](QListWidget* keys, int row) {
             // In a Qt list with single selection, Ctrl and a click on the selected item deselects
             // it.
             QTest::mouseClick(keys->viewport(), Qt::LeftButton, Qt::ControlModifier, on(keys, row));
         }},
        {"ctrl+space", [](QListWidget* keys, int) { QTest::keyClick(keys, Qt::Key_Space, Qt::ControlModifier); }},
    };
    NewSafe(SafePath(), "pw");
    TItems expected;
    for (const Gesture& gesture : gestures) {
        AddItem(gesture.label);
        // Each gesture has an item named after it, so one row number finds both. The value is
        // typed in two parts, "v" before the gesture and the label after it: "ctrl+space" must end
        // with "vctrl+space".
        expected.emplace_back(gesture.label, std::string("v") + gesture.label);
    }
    for (int row = 0; row < Keys()->count(); ++row) {
        SCOPED_TRACE(gestures[row].label);
        SelectItem(row);
        TypeValue("v");
        Keys()->setFocus();
        gestures[row].act(Keys(), row);
        EXPECT_EQ(Keys()->selectedItems(), QList<QListWidgetItem*>({Keys()->item(row)}));
        EXPECT_EQ(Keys()->toolTip(), gestures[row].label);
        // Had the gesture cleared the selection, this text would miss the item, and the file would
        // hold "v" alone.
        TypeValue(gestures[row].label);
    }
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", expected));
}
