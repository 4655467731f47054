// A safe's life on the page: new, items, values, close, reopen, delete and a
// change of password, checked in the written file's bytes.
#include "../ShownText.h"
#include "SafePageFixture.h"

#include <QFile>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextDocument>

#include "engine/Operations.h"
#include "platform/FileFaults.h"
#include "platform/Messages.h"

using namespace sealwick;

// Follows one safe through a full round trip. The second name has outer spaces and the characters
// [ ] = ;, which have a meaning in the section format of the file, so a name written or parsed
// carelessly would not come back the same.
TEST_F(SafePageTest, NewSafeIsWrittenOnCloseAndReadsBackOnReopen)
{
    NewSafe(SafePath(), "pw", TMethod::TripleDES);
    // An ASSERT, because the next line takes a reference to the first request.
    ASSERT_EQ(DialogSeam::FileRequests().size(), 1u);
    const auto& save = DialogSeam::FileRequests()[0];
    EXPECT_EQ(save.title, "Load a safe file");
    EXPECT_EQ(save.filter, "Safe contents (*.sfe)|*.sfe");
    EXPECT_EQ(save.defaultExt, ".sfe");
    EXPECT_TRUE(save.saveDialog);
    EXPECT_TRUE(LooksOpen());
    // The safe lives in memory until it is closed. Several tests below rely on this when they read
    // the file only after clicking btn_safe.
    EXPECT_FALSE(QFileInfo::exists(SafePath())) << "nothing is written before the close";

    AddItem("mail");
    TypeValue("secret");  // the new item is selected and takes the value
    AddItem(" bank [main]=; ");
    EXPECT_EQ(ListedNames(), QStringList({"mail", " bank [main]=; "}));
    EXPECT_EQ(Keys()->currentRow(), 1);
    TypeValue("line 1\nline 2");

    Click("btn_safe");
    EXPECT_EQ(Shown(Button("btn_safe")->text()), "Open");
    EXPECT_TRUE(Method()->isEnabled());
    EXPECT_EQ(Keys()->count(), 0);
    EXPECT_TRUE(Value()->toPlainText().isEmpty());
    const std::string written = ReadFile(SafePath());
    // The memo's "\n" is stored as "\r\n" and is turned back into "\n" when the value is shown
    // again after reopening.
    EXPECT_EQ(written, SafeBytes(written, TMethod::TripleDES, "pw",
                                 {{"mail", "secret"}, {" bank [main]=; ", "line 1\r\nline 2"}}));

    OpenSafe(SafePath(), "pw", TMethod::TripleDES);
    ASSERT_EQ(DialogSeam::FileRequests().size(), 2u);
    EXPECT_FALSE(DialogSeam::FileRequests()[1].saveDialog);
    EXPECT_EQ(DialogSeam::FileRequests()[1].title, "Load a safe file");
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"mail", " bank [main]=; "}));
    // Reopening selects nothing, which is why an item is selected before its value is read.
    EXPECT_TRUE(Keys()->selectedItems().isEmpty());
    SelectItem(1);
    EXPECT_EQ(Value()->toPlainText(), "line 1\nline 2");
    SelectItem(0);
    EXPECT_EQ(Value()->toPlainText(), "secret");

    // Looking at the items rewrites the file with the same bytes.
    Click("btn_safe");
    EXPECT_EQ(ReadFile(SafePath()), written);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SafePageTest, CreatedAndClosedAtOnceHoldsTheValidationSectionOnly)
{
    const std::string written = EmptySafeBytes("empty.sfe", "pw");
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {}));
    // The three line ends are those of the section name, the value line and the blank line after
    // it. An item would add three more.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);

    OpenSafe(SafePath("empty.sfe"), "pw");
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(Keys()->count(), 0);
}

TEST_F(SafePageTest, AnotherPasswordOrMethodDoesNotOpenTheSafe)
{
    EmptySafeBytes("s.sfe", "pw", TMethod::DES);
    const std::string written = ReadFile(SafePath("s.sfe"));
    // The first attempt has the right method and a wrong password, the other two the right
    // password and a wrong method, so either mismatch is tested alone.
    struct {
        const char* password;
        TMethod method;
    } const attempts[] = {{"pw2", TMethod::DES}, {"pw", TMethod::Blowfish}, {"pw", TMethod::Rijndael}};
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.password + std::string(entry_of(attempt.method).name));
        // The recorded boxes pile up over the rounds, so the list is emptied to check the one box
        // of this attempt.
        Messages().clear();
        OpenSafe(SafePath("s.sfe"), attempt.password, attempt.method);
        ExpectMessage(Messages(), kInvalidPasswordForThisSafe, "Error", TMsgIcon::Stop);
        EXPECT_FALSE(LooksOpen());
        EXPECT_TRUE(Method()->isEnabled());
        EXPECT_EQ(Keys()->count(), 0);
    }
    EXPECT_EQ(ReadFile(SafePath("s.sfe")), written);
}

// A safe of the earlier program: the first one shows its check phrase and
// opens only on "Open" (Cancel the default); from then on the phrase is
// known, and a near password (under Blowfish, a near view of the phrase)
// opens nothing and asks nothing.
TEST_F(SafePageTest, AnEarlierProgramsSafeAsksOnceWhetherItsPhraseReadsAsWords)
{
    const std::string settings = (dir.filePath("settings/settings.ini")).toStdString();
    const QByteArray before = qgetenv("SEALWICK_SETTINGS");
    // Points the program at a settings file in the test's own directory, so that the phrase it
    // comes to know does not leak into other tests or into the settings of the user who runs them.
    qputenv("SEALWICK_SETTINGS", QByteArray::fromStdString(settings));
    // Puts the variable back in a destructor, so that it also happens when a failed ASSERT leaves
    // the test early.
    struct Restore {
        QByteArray value;
        ~Restore() { qputenv("SEALWICK_SETTINGS", value); }
    } const restore{before};

    const std::string label = "Old Safe Label!", phrase = "A legacy phrase of forty-four ASCII letters.";
    // Builds one section as the file holds it: the encrypted name in brackets, the encrypted value
    // after "value=", and a blank line.
    const auto section = [](const std::string& pw, const std::string& name, const std::string& value) {
        return "[" + encrypt_text(pw, name, TMethod::Blowfish) +
               "]\r\nvalue=" + encrypt_text(pw, value, TMethod::Blowfish) + "\r\n\r\n";
    };
    // The first section is the check section and the second an ordinary item. That is why the list
    // shows just "mail" once the safe is open.
    const std::string old = section("Pa5s:wd!", label, phrase) + section("Pa5s:wd!", "mail", "hunter2");
    WriteFile(SafePath("old.sfe"), old);

    OpenSafe(SafePath("old.sfe"), "Pa5s:wd!");  // no answer queued: Cancel
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    const DialogSeam::Question asked = DialogSeam::Questions()[0];
    EXPECT_TRUE(asked.text.contains(QString::fromStdString(phrase))) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, QStringList({"Open", "Cancel"}));
    // Button 1 is Cancel, so a plain Enter does not accept the phrase.
    EXPECT_EQ(asked.defaultButton, 1);
    EXPECT_FALSE(LooksOpen());
    EXPECT_TRUE(Messages().empty());
    // A phrase that was turned down must not be remembered, so no settings file may have been made
    // yet.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(settings)));

    // Answers are indexes into the buttons listed above, so 0 is "Open".
    DialogSeam::QueueAnswer(0);
    OpenSafe(SafePath("old.sfe"), "Pa5s:wd!");
    ASSERT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"mail"}));
    Click("btn_safe");
    // Closing keeps the old label and phrase byte for byte; the check section is not replaced by
    // one of the newer kind.
    EXPECT_EQ(ReadFile(SafePath("old.sfe")), old);

    // Emptied so that the checks below see only questions asked after the phrase became known.
    DialogSeam::Questions().clear();
    // Each password differs from the right one in a single character: the first, the last and the
    // fourth.
    for (const char* near : {"@a5s:wd!", "Pa5s:wd\"", "Pa5t:wd!"}) {
        SCOPED_TRACE(near);
        Messages().clear();
        OpenSafe(SafePath("old.sfe"), near);
        ExpectMessage(Messages(), kInvalidPasswordForThisSafe, "Error", TMsgIcon::Stop);
        EXPECT_FALSE(LooksOpen());
    }
    EXPECT_TRUE(DialogSeam::Questions().empty());
    // The right password now opens the safe without a question, because the earlier "Open" has
    // been remembered.
    OpenSafe(SafePath("old.sfe"), "Pa5s:wd!");
    EXPECT_TRUE(LooksOpen());
    EXPECT_TRUE(DialogSeam::Questions().empty());
}

TEST_F(SafePageTest, DeleteAsksNamingTheItemAndLeavesNoneSelectedAndTheMemoEmpty)
{
    NewSafe(SafePath(), "pw");
    // AddItem leaves the new item selected, so the text typed next goes to it. The values become
    // "a1", "b1" and "c1".
    for (const char* name : {"a", "b", "c"}) {
        AddItem(name);
        TypeValue(QString(name) + "1");
    }
    SelectItem(1);
    // The refused deletion must leave the list, the selection and the shown value as they were.
    DeleteSelected(false);
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    EXPECT_EQ(DialogSeam::Questions()[0].text, "Delete the item \"b\"?");
    EXPECT_EQ(DialogSeam::Questions()[0].buttons, QStringList({"Delete", "Cancel"}));
    EXPECT_EQ(DialogSeam::Questions()[0].defaultButton, 1) << "Enter alone deletes nothing";
    EXPECT_EQ(ListedNames(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Value()->toPlainText(), "b1");

    DeleteSelected(true);
    EXPECT_EQ(ListedNames(), QStringList({"a", "c"}));
    EXPECT_TRUE(Keys()->selectedItems().isEmpty());
    EXPECT_TRUE(Value()->toPlainText().isEmpty());
    TypeValue("x");  // with no item selected the memo takes nothing
    EXPECT_TRUE(Value()->toPlainText().isEmpty());

    DeleteSelected(true);  // nothing selected: nothing happens
    // The count is still two, one question for the refusal and one for the deletion; with nothing
    // selected none is asked.
    EXPECT_EQ(DialogSeam::Questions().size(), 2u);
    EXPECT_EQ(ListedNames(), QStringList({"a", "c"}));
    EXPECT_TRUE(Messages().empty());

    // The Delete key on the list asks too.
    SelectItem(1);
    DialogSeam::QueueAnswer(0);
    // With "b" gone, row 1 is "c", which leaves "a" alone in the list and in the file.
    QTest::keyClick(Keys(), Qt::Key_Delete);
    EXPECT_EQ(DialogSeam::Questions().size(), 3u);
    EXPECT_EQ(ListedNames(), QStringList({"a"}));

    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "a1"}}));
}

TEST_F(SafePageTest, ChangedPasswordOpensTheSafeAndTheOldOneNoLonger)
{
    NewSafe(SafePath(), "old", TMethod::TripleDES);
    AddItem("a");
    AddItem("b");
    SelectItem(1);
    TypeValue("value b");

    // The new password goes in twice, first in the page's password box and then in the input box
    // that the Change button brings up. ChangePassword supplies the second.
    TypePassword("new");
    ChangePassword("new");
    // New Safe's password typed again, the two names, the new password again.
    ASSERT_EQ(DialogSeam::InputRequests().size(), 4u);
    EXPECT_TRUE(DialogSeam::InputRequests()[3].masked);
    // The input box takes no more than 8 characters.
    EXPECT_EQ(DialogSeam::InputRequests()[3].maxLength, 8);
    // The box must open empty. If it already held the password, typing it again would not catch a
    // typo.
    EXPECT_TRUE(DialogSeam::InputRequests()[3].value.isEmpty());
    ExpectMessage(Messages(), kSafePasswordChanged, "Information", TMsgIcon::Information);
    EXPECT_EQ(ListedNames(), QStringList({"a", "b"}));
    // The change must not disturb the page: the same item stays selected and its value stays in
    // the memo.
    EXPECT_EQ(Keys()->currentRow(), 1);
    EXPECT_EQ(Value()->toPlainText(), "value b");
    // Typing goes on at the end of the shown text, so "value b" becomes "value b!" in the file
    // checked below.
    TypeValue("!");  // stored under the new password
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    // Both items must be under the new password, including "a", which was not selected during the
    // change. The method remains the one the safe was made with.
    EXPECT_EQ(written, SafeBytes(written, TMethod::TripleDES, "new", {{"a", ""}, {"b", "value b!"}}));

    Messages().clear();
    OpenSafe(SafePath(), "old", TMethod::TripleDES);
    ExpectMessage(Messages(), kInvalidPasswordForThisSafe, "Error", TMsgIcon::Stop);
    OpenSafe(SafePath(), "new", TMethod::TripleDES);
    ASSERT_TRUE(LooksOpen());
    SelectItem(1);
    EXPECT_EQ(Value()->toPlainText(), "value b!");
}

TEST_F(SafePageTest, PasswordBoxChangesNothingUntilChangeIsClicked)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("1");
    Click("btn_safe");

    OpenSafe(SafePath(), "pw");
    // From here the box holds "other" while the safe is still under "pw".
    TypePassword("other");
    AddItem("b");
    SelectItem(1);
    TypeValue("2");
    // Going back to the older item reads its value again. If the text in the box were used as the
    // key, "1" would not come back.
    SelectItem(0);
    EXPECT_EQ(Value()->toPlainText(), "1");
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    // The item from before and the one added after the typing must both be under "pw", or the file
    // would need two passwords.
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "1"}, {"b", "2"}}));
}

TEST_F(SafePageTest, NewSafeWhileOneIsOpenClosesItWithoutADialog)
{
    NewSafe(SafePath("first.sfe"), "pw");
    AddItem("a");
    // With a safe open, this click closes and saves it and does no more. The count of file
    // requests therefore stays at the one from NewSafe, and a second click is needed to make
    // another safe.
    Click("btn_new_safe");
    EXPECT_EQ(DialogSeam::FileRequests().size(), 1u);
    EXPECT_EQ(Shown(Button("btn_safe")->text()), "Open");
    EXPECT_TRUE(Method()->isEnabled());
    EXPECT_EQ(Keys()->count(), 0);
    const std::string written = ReadFile(SafePath("first.sfe"));
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", ""}}));
    EXPECT_EQ(password->text(), "") << "closing empties the password box";

    // The password has to be typed afresh because closing emptied the box; an empty one would
    // bring up a message instead of the file dialog.
    TypePassword("pw");
    DialogSeam::QueueFileName(SafePath("second.sfe"));
    DialogSeam::QueueInput("pw");
    Click("btn_new_safe");
    EXPECT_EQ(DialogSeam::FileRequests().size(), 2u);
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(Keys()->count(), 0);
}

TEST_F(SafePageTest, KeyboardSelectionShowsTheValueAndTheTooltipTheWholeName)
{
    NewSafe(SafePath(), "pw");
    AddItem("first");
    // The name looks like HTML, which Qt would render as markup in a tooltip if it were passed on
    // as it is.
    AddItem("<b>second</b>");
    SelectItem(0);
    TypeValue("v1");
    SelectItem(1);
    TypeValue("v2");
    Keys()->setFocus();

    // Row 1 was selected last, so Up goes to "first" and Down comes back to the second item.
    QTest::keyClick(Keys(), Qt::Key_Up);
    EXPECT_EQ(Value()->toPlainText(), "v1");
    EXPECT_EQ(Keys()->toolTip(), "first");

    QTest::keyClick(Keys(), Qt::Key_Down);
    EXPECT_EQ(Value()->toPlainText(), "v2");
    // Shown literally, not as markup.
    QTextDocument shown;
    // Renders the tooltip as rich text and reads the plain text back. The tags survive only if
    // they were escaped; unescaped, the result would be "second".
    shown.setHtml(Keys()->toolTip());
    EXPECT_EQ(shown.toPlainText(), "<b>second</b>");
}

TEST_F(SafePageTest, ItemNamesAreKeptAsTyped)
{
    const QString longest(255, u'n');
    // The first field is what is typed into the name box and the second what the list must show
    // after the safe has been closed and reopened.
    struct {
        QString typed;
        QString listed;
    } const cases[] = {
        {"", ""},  // an empty name is an item too
        {QString(300, u'n'), longest},  // the input box takes 255 characters
        {QString::fromUtf8("caf\u00e9 \u20ac"), QString::fromUtf8("caf\u00e9 \u20ac")},
    };
    NewSafe(SafePath(), "pw");
    for (const auto& item : cases)
        AddItem(item.typed);
    Click("btn_safe");
    OpenSafe(SafePath(), "pw");
    // An ASSERT, since item(i) is null past the end of the list. The count of three includes the
    // item with the empty name.
    ASSERT_EQ(Keys()->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Keys()->item(i)->text(), cases[i].listed);
    SelectItem(1);
    EXPECT_EQ(Keys()->toolTip(), longest);
}

TEST_F(SafePageTest, CancelledDialogsChangeNothing)
{
    TypePassword("pw");
    // std::nullopt stands for a dialog that was cancelled, as opposed to one answered with an
    // empty text.
    DialogSeam::QueueFileName(std::nullopt);
    Click("btn_safe");
    DialogSeam::QueueFileName(std::nullopt);
    Click("btn_new_safe");
    EXPECT_EQ(DialogSeam::FileRequests().size(), 2u);
    EXPECT_EQ(Shown(Button("btn_safe")->text()), "Open Safe");
    EXPECT_TRUE(Method()->isEnabled());

    NewSafe(SafePath(), "pw");
    // Cancelling the name box adds no item, whereas an empty name that is accepted does.
    DialogSeam::QueueInput(std::nullopt);
    MenuItem("Newsafeitem1")->trigger();
    EXPECT_EQ(Keys()->count(), 0);
    EXPECT_TRUE(Messages().empty());
    // The safe is still open and so not yet written, which means that the directory must hold no
    // file at all, not even a temporary one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The new password is typed a second time; only when both agree does the
// safe change password.
// A typo in a new safe's password would make a safe that nothing opens.
TEST_F(SafePageTest, NewSafeIsMadeOnlyWhenItsPasswordIsTypedTheSameTwice)
{
    // One way of answering the second password box, and the message that must follow. An empty
    // optional cancels the box, and that ends the matter without a message.
    struct Case {
        const char* label;
        std::optional<QString> again;
        const char* message;  // none: no box
    } const cases[] = {
        {"typo", QString("pq"), "The passwords differ; no safe has been made"},
        {"only a prefix", QString("p"), "The passwords differ; no safe has been made"},
        {"cancelled", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TypePassword("pw");
        DialogSeam::QueueFileName(SafePath());
        DialogSeam::QueueInput(c.again);
        Click("btn_new_safe");
        // Exactly one request per round, as the list is emptied further down. A mismatch does not
        // make the page ask again.
        ASSERT_EQ(DialogSeam::InputRequests().size(), 1u);
        EXPECT_EQ(DialogSeam::InputRequests()[0].caption, "New Safe");
        EXPECT_EQ(DialogSeam::InputRequests()[0].prompt, "Type the new password again");
        EXPECT_TRUE(DialogSeam::InputRequests()[0].masked);
        DialogSeam::InputRequests().clear();
        if (c.message) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].text, c.message);
            EXPECT_EQ(Messages()[0].icon, TMsgIcon::Stop);
        } else {
            EXPECT_TRUE(Messages().empty());
        }
        Messages().clear();
        EXPECT_FALSE(LooksOpen());
        // The file name was already chosen when the passwords were found to differ, so this makes
        // sure that nothing was created under it.
        EXPECT_FALSE(QFileInfo::exists(SafePath()));
    }
    // After the failed rounds the page must still be able to make a safe under the same name.
    NewSafe(SafePath(), "pw");
    EXPECT_TRUE(LooksOpen());
}

TEST_F(SafePageTest, ChangeTakesEffectOnlyWhenTheNewPasswordIsTypedTheSameTwice)
{
    // As in the test above, with inForce added: the password that must open the safe after the
    // attempt. It is "old" unless both entries agree.
    struct Case {
        const char* label;
        std::optional<QString> again;
        const char* message;  // none: no box
        const char* inForce;
    } const cases[] = {
        {"typo", QString("nwe"), "The passwords differ; the safe password has not been changed", "old"},
        {"only a prefix", QString("ne"), "The passwords differ; the safe password has not been changed", "old"},
        {"cancelled", std::nullopt, nullptr, "old"},
        {"the same", QString("new"), kSafePasswordChanged, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(SafePath());  // a new safe each time, without the question
        NewSafe(SafePath(), "old");
        AddItem("a");
        TypeValue("kept");
        TypePassword("new");
        // Removes whatever the setup of this round or the end of the last one left behind, so that
        // the box counted below comes from the change.
        Messages().clear();
        ChangePassword(c.again);
        if (c.message) {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0].text, c.message);
        } else {
            EXPECT_TRUE(Messages().empty());
        }
        EXPECT_EQ(Value()->toPlainText(), "kept");
        Click("btn_safe");
        const std::string written = ReadFile(SafePath());
        // Checks the bytes under the password in force. A change that was refused must not have
        // touched the item's value or its key.
        EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, c.inForce, {{"a", "kept"}}));
        OpenSafe(SafePath(), c.inForce);
        EXPECT_TRUE(LooksOpen());
        // Leaves no safe open for the next round, where the New Safe button would otherwise just
        // close it.
        Click("btn_safe");
    }
}

// Typing is never lost to an item that is not there: with no item selected
// the memo takes nothing, and "New..." selects the new item.
TEST_F(SafePageTest, WithNoItemSelectedTheMemoTakesNoInput)
{
    QGuiApplication::clipboard()->setText("pasted");
    NewSafe(SafePath(), "pw");
    // Tries two ways into the memo, key strokes and a paste from the clipboard, since blocking one
    // would not show that the other is blocked.
    const auto tryInput = [this] {
        TypeValue("typed");
        QTest::keyClick(Value(), Qt::Key_V, Qt::ControlModifier);
    };
    tryInput();
    EXPECT_TRUE(Value()->toPlainText().isEmpty());
    EXPECT_TRUE(Value()->isReadOnly());
    EXPECT_FALSE(Value()->placeholderText().isEmpty()) << "a hint says why";

    AddItem("a");
    EXPECT_EQ(Keys()->currentRow(), 0);
    // Adding an item also moves the focus to the memo, so typing can start at once.
    EXPECT_EQ(QApplication::focusWidget(), Value());
    tryInput();
    // The earlier attempt without an item must not turn up here. The memo holds what was typed and
    // pasted just now and nothing else.
    EXPECT_EQ(Value()->toPlainText(), "typedpasted");

    // Deleting leaves no item selected, so the memo has to refuse input again, as it must after
    // the safe is closed.
    DeleteSelected(true);
    tryInput();
    EXPECT_TRUE(Value()->toPlainText().isEmpty());
    Click("btn_safe");
    EXPECT_TRUE(Value()->isReadOnly());
}

// The open safe's file name stands beside the buttons, whole in its tooltip.
TEST_F(SafePageTest, TheOpenSafesFileNameIsShown)
{
    auto* label = Control<QLabel>("safe_file_name");
    EXPECT_TRUE(label->text().isEmpty());
    // A name of 150 letters plus ".sfe" is too wide for the label, which forces the text to be
    // shortened.
    const QString longName = SafePath((QString(150, u'x') + ".sfe").toUtf8().constData());
    NewSafe(longName, "pw");
    EXPECT_TRUE(label->text().startsWith("Safe file: "));
    EXPECT_TRUE(label->text().endsWith(".sfe")) << "cut in the middle";
    // The shortened text has to fit the label by its real font width, while its start and its
    // extension are both still there.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // The tooltip has the full path with the separators of the platform, so the expected path is
    // converted in the same way.
    EXPECT_EQ(label->toolTip(), QDir::toNativeSeparators(longName));
    Click("btn_safe");
    EXPECT_TRUE(label->text().isEmpty());

    OpenSafe(SafePath("missing.sfe"), "pw");  // no validation section: not opened
    // A failed attempt must not leave the name of the file it tried to open.
    EXPECT_TRUE(label->text().isEmpty());
    OpenSafe(longName, "pw");
    EXPECT_EQ(label->toolTip(), QDir::toNativeSeparators(longName));
}

namespace {

class UnattendedSafe : public SafePageTest {
protected:
    // The idle limit is set on the class and not on one page, so it would outlast the test and
    // close safes in later ones. It is therefore cleared after each test of this fixture.
    void TearDown() override
    {
        SafePageTest::TearDown();
        TSafePage::SetIdleLimit(std::nullopt);
    }
    QString Notice() const { return Control<QLabel>("safe_notice")->toolTip(); }
};

}  // namespace

// Away from the keyboard, the open safe closes by itself, saved, and the
// password box is emptied; input keeps it open.
TEST_F(UnattendedSafe, ClosesSavedAfterTheIdleTime)
{
    using namespace std::chrono_literals;
    // Has to come before Build(), and the window made by the fixture has to go, because that page
    // was made without this limit.
    TSafePage::SetIdleLimit(300ms);
    top.reset();
    Build();  // the page takes its limit when it is made
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    NewSafe(SafePath(), "pw");
    AddItem("mail");
    // Ten rounds of 50 ms add up to more than the limit of 300 ms. The safe is still open
    // afterwards only if input starts the count anew.
    for (int i = 0; i < 10; ++i) {  // 500 ms of typing
        TypeValue("x");
        QTest::qWait(50);
    }
    EXPECT_TRUE(LooksOpen()) << "input keeps it open";
    // Returns as soon as the safe has closed. The 3000 ms are ten times the limit, which leaves
    // room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !LooksOpen(); }, 3000));
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Notice().startsWith("The safe was closed after")) << Notice().toStdString();
    const std::string written = ReadFile(SafePath());
    // All ten typed letters must be in the file, so closing by itself loses nothing.
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"mail", "xxxxxxxxxx"}}));
}

// The screen lock closes it at once; a safe that cannot be saved stays
// open with what was typed, and the notice says why.
TEST_F(UnattendedSafe, ClosesWhenTheScreenLocksUnlessItCannotBeSaved)
{
    NewSafe(SafePath(), "pw");
    AddItem("mail");
    // The hook answers every file operation with an error number, 0 meaning that it goes ahead.
    // Here just the renaming fails, so the save breaks off at that step.
    SetFileFaultHook([](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Rename ? EIO : 0; });
    page->ScreenLocked();
    // The hook is taken out at once, so that the second ScreenLocked() below can save.
    SetFileFaultHook({});
    EXPECT_TRUE(LooksOpen());
    // As the safe stays open, its password stays in the box too; it is emptied when the safe
    // really closes.
    EXPECT_EQ(password->text(), "pw");
    EXPECT_TRUE(Notice().startsWith("The safe could not be saved, so it stays open")) << Notice().toStdString();
    EXPECT_TRUE(Messages().empty());

    // The same call now succeeds, which shows that the failed save left the safe in a state that
    // can still be saved.
    page->ScreenLocked();
    EXPECT_FALSE(LooksOpen());
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(Notice(), "The safe was closed when the screen was locked.");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"mail", ""}}));
}
