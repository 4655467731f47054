// The message boxes of the page: the right text, caption and icon, and the
// page unchanged after each.
#include "SafePageFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "engine/Operations.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

// What the page is like before the action of a case: no safe at all, or a new safe with one item.
enum class Start { NoSafe, SafeOpen };

// One row of the table: the state to start from, the text for the password box, the action to take
// and the message box expected from it.
struct MessageCase {
    const char* label;
    Start start;
    const char* typedPassword;
    const char* action;  // a button or a menu item
    const char* text;
    const char* caption;
    TMsgIcon icon;
};

// In each row a single thing is lacking, either the password or an open safe, so a row does not
// depend on which of the two the page checks first. ChangeWithoutPassword needs an open safe for
// that reason.
const MessageCase kCases[] = {
    {"OpenWithoutPassword", Start::NoSafe, "", "btn_safe", kPleaseProvideThePassword, "Information",
     TMsgIcon::Information},
    {"NewWithoutPassword", Start::NoSafe, "", "btn_new_safe", kPleaseProvideAPassword, "Information",
     TMsgIcon::Information},
    {"ChangeWithoutPassword", Start::SafeOpen, "", "btn_change_safe_password", kPleaseProvideAPassword, "Information",
     TMsgIcon::Information},
    {"ChangeWithoutSafe", Start::NoSafe, "pw", "btn_change_safe_password", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
    {"NewItemWithoutSafe", Start::NoSafe, "pw", "Newsafeitem1", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
    {"DeleteWithoutSafe", Start::NoSafe, "pw", "Removesafeitem1", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
    {"RenameWithoutSafe", Start::NoSafe, "pw", "Renamesafeitem1", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
    {"CopyWithoutSafe", Start::NoSafe, "pw", "Copysafevalue1", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
    {"ExportWithoutSafe", Start::NoSafe, "pw", "Exportsafe1", kNoSafeToWorkWith, "Error", TMsgIcon::Stop},
};

class SafePageMessages : public SafePageTest, public ::testing::WithParamInterface<MessageCase> {};

}  // namespace

TEST_P(SafePageMessages, ShowsItsBoxAndChangesNothing)
{
    const MessageCase& c = GetParam();
    if (c.start == Start::SafeOpen) {
        NewSafe(SafePath(), "pw");
        AddItem("a");
    }
    // Counted after the setup, because NewSafe brings up a file dialog of its own. Just those the
    // action causes are to be noticed.
    const auto requests = DialogSeam::FileRequests().size();
    // Replaces the "pw" left in the box by the setup, which is how a row with an open safe comes
    // to have an empty password.
    TypePassword(c.typedPassword);

    // A name that belongs to a button on the page is clicked; other names are taken as menu items.
    if (area->findChild<QPushButton*>(c.action))
        Click(c.action);
    else
        MenuItem(c.action)->trigger();

    ExpectMessage(Messages(), c.text, c.caption, c.icon);
    EXPECT_EQ(DialogSeam::FileRequests().size(), requests) << "no file dialog";
    EXPECT_EQ(LooksOpen(), c.start == Start::SafeOpen);
    EXPECT_EQ(Keys()->count(), c.start == Start::SafeOpen ? 1 : 0);
    // A new safe is not written until it closes, so a file here would mean that the action had
    // saved or closed it.
    EXPECT_FALSE(QFileInfo::exists(SafePath())) << "nothing written";
}

// The label becomes part of the test's name, so it must be unique in the table and hold just
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SafePageMessages, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(SafePageTest, FileWithoutValidationSectionIsNotASafe)
{
    // An absent content means that there is no file, while an empty string means a file of zero
    // bytes. Both must give the same message.
    struct {
        const char* label;
        std::optional<std::string> content;  // none: no such file
    } const files[] = {
        {"missing", std::nullopt},
        {"other sections", std::string("[x]\r\nvalue=y\r\n\r\n")},
        {"empty", std::string()},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        const QString path = SafePath("f.sfe");
        // Every round uses the same path, so the file of the round before has to go first.
        QFile::remove(path);
        if (file.content)
            WriteFile(path, *file.content);
        Messages().clear();
        OpenSafe(path, "pw");
        ExpectMessage(Messages(), kCouldNotOpenSafeMessage, "Information", TMsgIcon::Information);
        EXPECT_FALSE(LooksOpen());
        // Trying to open a missing file must not create it as a side effect.
        EXPECT_EQ(QFileInfo::exists(path), file.content.has_value()) << "no file is created";
        if (file.content) {
            EXPECT_EQ(ReadFile(path), *file.content);
        }
    }
}

TEST_F(SafePageTest, WrongValidationValueIsAnInvalidPassword)
{
    // The validation section of a real safe, its value replaced by another
    // text encrypted under the same key.
    const std::string written = EmptySafeBytes("s.sfe", "pw");
    // The + 2 keeps the line end with the line. For "[abc]\r\n" the search gives 5 and the first 7
    // characters are taken.
    const std::string firstLine = written.substr(0, written.find("\r\n") + 2);
    const std::string forged =
        firstLine + "value=" + encrypt_text("pw", "not the phrase", TMethod::Blowfish) + "\r\n\r\n";
    WriteFile(SafePath("s.sfe"), forged);

    // The password is the right one and the section name is untouched, but the value decrypts to
    // another text. The page must then answer as it does to a wrong password.
    OpenSafe(SafePath("s.sfe"), "pw");
    ExpectMessage(Messages(), kInvalidPasswordForThisSafe, "Error", TMsgIcon::Stop);
    EXPECT_FALSE(LooksOpen());
    EXPECT_EQ(Keys()->count(), 0);
    EXPECT_EQ(ReadFile(SafePath("s.sfe")), forged);
}

// The real input box, answered once it is up: the seam does not record what
// the box says.
TEST_F(SafePageTest, NewItemAsksForTheNameInItsInputBox)
{
    NewSafe(SafePath(), "pw");
    // Lets the real box come up. This has to follow NewSafe, which needs the seam for its own
    // dialogs.
    DialogSeam::End();
    QString caption, prompt;
    int maxLength = 0;
    // Must be set up before the menu item is triggered, since that call does not return until the
    // box is closed. The timer fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        // A failed ASSERT leaves just this function and not the test, so the box would stay open
        // until the rescue timer closes it.
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        if (auto* label = box->findChild<QLabel*>())
            prompt = label->text();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        maxLength = edit->maxLength();
        QTest::keyClicks(edit, "typed");
        box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // Should the box not close, it does not hold the tests up.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    // When all goes well, the timer is destroyed at the end of the test before its 5 seconds are
    // up.
    rescue.start(5000);
    MenuItem("Newsafeitem1")->trigger();
    // Turns the seam on again after the box has closed, and before the checks.
    DialogSeam::Begin();

    EXPECT_EQ(caption, "Item name");
    EXPECT_EQ(prompt, "Enter the name of the item");
    // The same limit that cuts a name of 300 letters to 255 in ItemNamesAreKeptAsTyped.
    EXPECT_EQ(maxLength, 255);
    EXPECT_EQ(ListedNames(), QStringList({"typed"}));
}
