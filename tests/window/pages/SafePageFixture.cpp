/*
 * Builds the page, drives it through its widgets as a user would, and takes it down again. SetUp
 * calls the virtual Build, which has to fill `top`, `area`, `password` and `page`; the helpers
 * then find their controls by name under `area`, so they work the same in the bare area and in the
 * main window. Helpers that lead to a dialog queue its answers in DialogSeam before they click.
 * The file helpers work on raw bytes, so that tests can compare a safe exactly.
 */
#include "SafePageFixture.h"
#include "../ShownText.h"

#include <QButtonGroup>
#include <QFile>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <iterator>

#include "engine/Operations.h"
#include "platform/FileFaults.h"
#include "window/MainWindow.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

void SafePageTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    Build();
    top->show();
    // The helpers aim clicks by widget geometry, so the window has to be up first; if it is not,
    // the assertion fails and GoogleTest leaves out the test body.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    DialogSeam::Begin();
}

void SafePageTest::Build()
{
    top = std::make_unique<QWidget>();
    area = top.get();
    area->resize(883, 463);
    password = new QLineEdit(area);
    password->setObjectName("safe_password");
    // Keys past the eighth character are refused: typing "0123456789" leaves "01234567".
    password->setMaxLength(8);
    password->setGeometry(64, 80, 121, 18);
    page = new TSafePage(area, password);
}

void SafePageInWindow::Build()
{
    auto form = std::make_unique<TMainWindow>();
    // The index here and in Area below must be the same, or the helpers would click on a page that
    // is not shown.
    form->pages->SetCurrentIndex(3);
    area = form->Area(3);
    password = form->safe_page->password;
    page = form->safe_page;
    // Last, because `form` is null after the move; the plain pointers taken above stay valid, as
    // the window itself does not move.
    top = std::move(form);
}

void SafePageTest::TearDown()
{
    DialogSeam::End();
    // The hook is global, so it would carry over into the next test; it goes before the window,
    // whose destruction then runs without injected faults.
    SetFileFaultHook({});
    top.reset();
}

QAction* SafePageTest::MenuItem(const char* name) const
{
    auto* menu = Control<QMenu>("safe_menu");
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    ADD_FAILURE() << "no menu item " << name;
    return nullptr;
}

void SafePageTest::TypePassword(const QString& text)
{
    password->clear();
    QTest::keyClicks(password, text);
}

void SafePageTest::ChooseMethod(TMethod method)
{
    // The buttons must have been created in the order of index_of, as findChildren lists them and
    // the index picks one.
    const auto buttons = Method()->findChildren<QRadioButton*>();
    const int index = index_of(method);
    ASSERT_GT(buttons.size(), index);
    // Near the left edge, at half height: a radio button reacts only on its mark and label, and
    // the middle of a wide one may be empty.
    QTest::mouseClick(buttons[index], Qt::LeftButton, {}, QPoint(5, buttons[index]->height() / 2));
    ASSERT_TRUE(buttons[index]->isChecked());
}

void SafePageTest::Click(const char* button)
{
    QTest::mouseClick(Button(button), Qt::LeftButton);
}

void SafePageTest::NewSafe(const QString& path, const QString& text, TMethod method)
{
    TypePassword(text);
    ChooseMethod(method);
    DialogSeam::QueueFileName(path);
    DialogSeam::QueueInput(text);  // typed again
    Click("btn_new_safe");
}

void SafePageTest::OpenSafe(const QString& path, const QString& text, TMethod method)
{
    // The same button closes an open safe, so this needs the page to have none open.
    TypePassword(text);
    ChooseMethod(method);
    DialogSeam::QueueFileName(path);
    Click("btn_safe");
}

void SafePageTest::AddItem(const QString& name)
{
    DialogSeam::QueueInput(name);
    MenuItem("Newsafeitem1")->trigger();
}

void SafePageTest::ChangePassword(const std::optional<QString>& again)
{
    DialogSeam::QueueInput(again);
    Click("btn_change_safe_password");
}

void SafePageTest::DeleteSelected(bool confirm)
{
    // The index of the button: 0 is "Delete", 1 is "Cancel".
    DialogSeam::QueueAnswer(confirm ? 0 : 1);
    MenuItem("Removesafeitem1")->trigger();
}

void SafePageTest::SelectItem(int row)
{
    QListWidget* keys = Keys();
    ASSERT_LT(row, keys->count());
    // `row` counts hidden items too. The rectangle is in viewport coordinates, so the click goes
    // to the viewport and not to the list.
    QTest::mouseClick(keys->viewport(), Qt::LeftButton, {}, keys->visualItemRect(keys->item(row)).center());
    ASSERT_EQ(keys->currentRow(), row);
}

void SafePageTest::TypeValue(const QString& text)
{
    QPlainTextEdit* memo = Value();
    memo->setFocus();
    // Text is added after what the memo already holds; "one\ntwo" becomes "one", Enter, "two".
    memo->moveCursor(QTextCursor::End);
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, lines[i]);
    }
}

void SafePageTest::Backspace()
{
    QTest::keyClick(Value(), Qt::Key_Backspace);
}

QStringList SafePageTest::ListedNames() const
{
    QStringList names;
    for (int i = 0; i < Keys()->count(); ++i)
        names << Keys()->item(i)->text();
    return names;
}

bool SafePageTest::LooksOpen() const
{
    return Shown(Button("btn_safe")->text()) == "Close" && !Method()->isEnabled();
}

std::string ReadFile(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    // A file that cannot be opened gives an empty string, not a failure.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const QString& path, const std::string& bytes)
{
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << bytes;
}

std::string SafePageTest::SafeBytes(const std::string& written, TMethod method, const std::string& key,
                                    const TItems& items)
{
    const auto firstLineEnd = written.find("\r\n");
    const auto secondLineEnd = written.find("\r\n", firstLineEnd + 2);
    EXPECT_NE(secondLineEnd, std::string::npos) << "no validation section";
    // Keeps both lines with their line ends and adds a blank line: for "A\r\nB\r\n" the ends are
    // at 1 and 4, so six characters are taken.
    std::string bytes = written.substr(0, secondLineEnd + 2) + "\r\n";
    for (const auto& [name, value] : items)
        bytes += "[" + encrypt_text(key, name, method) + "]\r\nvalue=" + encrypt_text(key, value, method) + "\r\n\r\n";
    return bytes;
}

std::string SafePageTest::EmptySafeBytes(const char* name, const QString& text, TMethod method)
{
    NewSafe(SafePath(name), text, method);
    // Closes the safe that NewSafe left open, before its file is read.
    Click("btn_safe");
    return ReadFile(SafePath(name));
}

void ExpectMessage(const std::vector<DialogSeam::Message>& messages, const QString& text, const QString& caption,
                   TMsgIcon icon)
{
    // Exactly one message, so callers clear older ones first. A failed assertion leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, text);
    EXPECT_EQ(messages[0].caption, caption);
    EXPECT_EQ(messages[0].icon, icon);
}
