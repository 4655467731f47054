// The real Qt dialogs behind the dialog layer, answered from a timer the way
// a user would answer them.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "window/Dialogs.h"
#include "window/ErrorBox.h"

using namespace sealwick;

namespace {

// Runs `answer` on the modal dialog once it is open; gives up after a while
// so that a failing test cannot hang.
void WhenModal(std::function<void(QWidget*)> answer, int attempts = 200)
{
    // The timer fires inside the event loop that the modal dialog runs, so WhenModal has to be
    // called before the call that opens the dialog: that call blocks until the answer closes it.
    QTimer::singleShot(10, [answer = std::move(answer), attempts] {
        if (QWidget* modal = QApplication::activeModalWidget())
            return answer(modal);
        // Each round arms a new single shot with one attempt less. Starting at 200 that makes 201
        // looks, 10 ms apart, so about two seconds pass before it stops trying.
        if (attempts > 0)
            WhenModal(answer, attempts - 1);
    });
}

// Filled by TypeName while the file dialog is open and read by the tests after it has closed. It
// outlives a single test, and each run of TypeName replaces the whole list.
QStringList seenFilters;

// Types `name` into the file dialog and confirms it.
std::function<void(QWidget*)> TypeName(const QString& name)
{
    return [name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // A failed ASSERT leaves only this callback, not the test, and it compiles only because
        // the lambda returns void.
        ASSERT_NE(dialog, nullptr);
        seenFilters = dialog->nameFilters();
        // "fileNameEdit" is the object name inside Qt's own widget dialog; a native platform
        // dialog has no such child to find.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        // The cast is needed because accept() is protected in QFileDialog but public in QDialog.
        // The call is virtual, so QFileDialog's own checks still run, the question about replacing
        // a file among them.
        static_cast<QDialog*>(dialog)->accept();  // confirms as the Save/Open button does
    };
}

// The label that shows `text` in `dialog`, if any.
QLabel* LabelShowing(QWidget* dialog, const QString& text)
{
    // Compares the raw string, so a text with tags is found by its source, not by how it would be
    // rendered.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

}  // namespace

class RealDialogsTest : public testing::Test {
protected:
    void SetUp() override { DialogSeam::End(); }
    // Each test gets a new fixture and with it an empty directory, which is deleted when the test
    // ends.
    QTemporaryDir dir;
};

TEST_F(RealDialogsTest, SaveDialogAddsTheDefaultExtensionAndShowsTheFilter)
{
    QString name;
    WhenModal(TypeName(QStringLiteral("message")));
    ASSERT_TRUE(PromptForFileName(name, QStringLiteral("Text files (*.txt)|*.txt"), QStringLiteral(".txt"),
                                  QStringLiteral("Save encrypted message"), dir.path(), true));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("message.txt")));
    // Only the half before the "|" reaches the dialog; the pattern after it is not listed as a
    // filter of its own.
    EXPECT_EQ(seenFilters, QStringList{QStringLiteral("Text files (*.txt)")});
}

TEST_F(RealDialogsTest, SaveDialogAsksBeforeReplacingAFile)
{
    const QString existing = dir.filePath(QStringLiteral("old.txt"));
    QFile file(existing);
    // Opening for writing creates the file on disk, which is what makes the dialog ask later.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    bool asked = false;
    WhenModal([&](QWidget* modal) {
        // Armed before the name is confirmed, because accept() opens the question in a nested
        // event loop and does not return until it is answered. Armed afterwards, nothing would
        // click Yes.
        WhenModal([&](QWidget* question) {
            auto* box = qobject_cast<QMessageBox*>(question);
            ASSERT_NE(box, nullptr);
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        TypeName(existing)(modal);
    });
    QString name;
    ASSERT_TRUE(PromptForFileName(name, QStringLiteral("Text files (*.txt)|*.txt"), QStringLiteral(".txt"),
                                  QStringLiteral("Save encrypted message"), dir.path(), true));
    EXPECT_TRUE(asked);
    EXPECT_EQ(name, existing);
}

TEST_F(RealDialogsTest, OpenDialogTakesANameThatDoesNotExistAndCancelKeepsTheName)
{
    QString name;
    WhenModal(TypeName(dir.filePath(QStringLiteral("not-there.bin"))));
    ASSERT_TRUE(PromptForFileName(name, QStringLiteral("Any file (*.*)|*.*"), QString(),
                                  QStringLiteral("Select file to encrypt/decrypt"), dir.path(), false));
    EXPECT_EQ(name, dir.filePath(QStringLiteral("not-there.bin")));
    // "*.*" means every file, also one without a dot.
    EXPECT_EQ(seenFilters, QStringList{QStringLiteral("Any file (*)")});

    // A value set beforehand shows that a cancelled dialog leaves the caller's string alone; an
    // empty one could not tell "kept" from "cleared".
    name = QStringLiteral("unchanged");
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(PromptForFileName(name, QStringLiteral("Any file (*.*)|*.*"), QString(), QStringLiteral("t"),
                                   dir.path(), false));
    EXPECT_EQ(name, QStringLiteral("unchanged"));
}

// A file name that looks like markup is shown as it stands.
TEST_F(RealDialogsTest, MessageBoxesHaveTheirCaptionIconOneOkButtonAndPlainText)
{
    const QString name = QStringLiteral("a<b>c</b>.txt");
    const struct {
        std::function<void()> show;
        QString caption, text;
        QMessageBox::Icon icon;
    } cases[] = {
        {[&] { ShowInformation(name + QStringLiteral(" has been locked")); }, QStringLiteral("Information"),
         name + QStringLiteral(" has been locked"), QMessageBox::Information},
        {[] { MessageBox(QStringLiteral("done"), QStringLiteral("Error"), TMsgIcon::Stop); }, QStringLiteral("Error"),
         QStringLiteral("done"), QMessageBox::Critical},
        {[&] {
             const EFOpenError error(name.toStdString());
             ShowException(&error);
         },
         QStringLiteral("Sealwick"), QString(kCannotOpenFile) + name + u'.', QMessageBox::Critical},
    };
    for (const auto& c : cases) {
        QString caption;
        // The starting values differ from the expected ones, so a callback that never ran fails
        // the checks instead of passing by accident.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttons = 0;
        Qt::TextFormat format = Qt::RichText;
        bool shown = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            // Everything is copied out while the box is open, since it may no longer exist once
            // show() has returned.
            caption = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons().size();
            if (QLabel* label = LabelShowing(box, c.text)) {
                shown = true;
                format = label->textFormat();
            }
            box->button(QMessageBox::Ok)->click();
        });
        c.show();
        // Names the case by its text when one of the following checks fails inside the loop.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(caption, c.caption);
        EXPECT_TRUE(shown);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, 1);
    }
}

TEST_F(RealDialogsTest, InputBoxShowsItsCaptionAndPlainPromptAndLimitsItsLength)
{
    const QString prompt = QStringLiteral("Name of <b>item</b>");
    QString caption;
    Qt::TextFormat format = Qt::RichText;
    WhenModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        if (QLabel* label = LabelShowing(modal, prompt))
            format = label->textFormat();
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // 300 characters go in against a limit of 255, so exactly 255 must come back.
        edit->setText(QString(300, u'n'));
        qobject_cast<QDialog*>(modal)->accept();
    });
    QString value;
    ASSERT_TRUE(InputQuery(QStringLiteral("Item name"), prompt, value, 255));
    EXPECT_EQ(value.size(), 255);
    EXPECT_EQ(caption, QStringLiteral("Item name"));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(RealDialogsTest, MaskedInputBoxHidesWhatIsTyped)
{
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    WhenModal([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        echo = edit->echoMode();
        // Nine digits against a limit of 8: the last one is dropped and "12345678" remains.
        edit->setText(QStringLiteral("123456789"));
        qobject_cast<QDialog*>(modal)->accept();
    });
    QString value;
    ASSERT_TRUE(InputQuery(QStringLiteral("Change"), QStringLiteral("again"), value, 8, true));
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(value, QStringLiteral("12345678"));
}

// The question's buttons, the default one under Enter, and Esc answering
// with the last.
TEST_F(RealDialogsTest, QuestionAnswersWithTheButtonChosen)
{
    // The position in this list is the answer: 0 for "Try Again", 1 for "Close", 2 for "Cancel".
    // Enter gives 1 because AskQuestion is called below with 1 as its default.
    const QStringList buttons{QStringLiteral("Try Again"), QStringLiteral("Close"), QStringLiteral("Cancel")};
    const auto clickOn = [](const QString& caption) {
        // The caption is captured by value because the returned function runs long after the
        // argument of clickOn is gone.
        return [caption](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons())
                if (button->text() == caption)
                    button->click();
        };
    };
    struct Case {
        std::function<void(QMessageBox*)> answer;
        int expected;
    };
    const Case cases[] = {
        {[](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 1},
        {clickOn(QStringLiteral("Try Again")), 0},
        {clickOn(QStringLiteral("Cancel")), 2},
        {[](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2},
    };
    for (const Case& c : cases) {
        QString text;
        QStringList shown;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            text = box->text();
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            for (QAbstractButton* button : box->buttons())
                shown << button->text();
            // Comes last because it closes the box; the text and the captions have to be read
            // before.
            c.answer(box);
        });
        const int answer = AskQuestion(QStringLiteral("<b>Save</b>?"), QStringLiteral("Sealwick"), buttons, 1);
        EXPECT_EQ(text, QStringLiteral("<b>Save</b>?"));
        // The order of buttons in a message box depends on the platform's style, so the captions
        // are compared sorted.
        shown.sort();
        EXPECT_EQ(shown, QStringList({"Cancel", "Close", "Try Again"}));
        EXPECT_EQ(answer, c.expected);
    }
}
