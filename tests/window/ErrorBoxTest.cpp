// The error box: its text rule, and the one dispatch that shows every error
// escaping an event handler.
#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "WindowFixture.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "window/ErrorBox.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

TEST(ErrorBoxText, AddsAFullStopOnlyAfterACharacterSortingAfterIt)
{
    const struct {
        QString message, shown;
    } cases[] = {
        {QString(kInvalidFileFormat), QString(kInvalidFileFormat) + QStringLiteral(".")},
        {QString(kInvalidBase64Character), QString(kInvalidBase64Character) + QStringLiteral(".")},
        {QStringLiteral("Already ends."), QStringLiteral("Already ends.")},
        {QString(kCannotOpenFile), QString(kCannotOpenFile)},  // ends in a blank
        {QStringLiteral("Stop!"), QStringLiteral("Stop!")},  // '!' sorts before '.'
        {QString(kCannotOpenFile) + QStringLiteral("a/"),
         QString(kCannotOpenFile) + QStringLiteral("a/.")},  // '/' sorts after
        {QString(kCannotOpenFile) + QStringLiteral("gr\u00FC\u00DFe"),
         QString(kCannotOpenFile) + QStringLiteral("gr\u00FC\u00DFe.")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message.toStdString();
}

class DispatchTest : public WindowTest {};

// An error raised by whatever an event runs reaches the box, or not, by kind.
TEST_F(DispatchTest, ShowsEachKindOfEscapingErrorAsItsRuleSays)
{
    const struct {
        std::function<void()> raise;
        QStringList shown;
    } cases[] = {
        {[] { throw ECipherException(kInvalidFileFormat); },
         {QStringLiteral("Sealwick: ") + kInvalidFileFormat + QStringLiteral(".")}},
        {[] { throw EFOpenError("x.txt"); },
         {QStringLiteral("Sealwick: ") + kCannotOpenFile + QStringLiteral("x.txt.")}},
        {[] { throw std::runtime_error("not ours"); }, {QStringLiteral("Sealwick: ")}},
        {[] { throw 42; }, {QStringLiteral("Sealwick: ")}},
        {[] { throw EAbort(); }, {}},
    };
    for (const auto& c : cases) {
        QTimer::singleShot(0, form.get(), c.raise);
        QTest::qWait(20);
        EXPECT_EQ(TakeMessages(), c.shown);
    }
}

TEST_F(DispatchTest, ErrorBoxHasTheStopIcon)
{
    ShowException(nullptr);
    ASSERT_EQ(DialogSeam::Messages().size(), 1u);
    EXPECT_EQ(DialogSeam::Messages()[0].icon, TMsgIcon::Stop);
    EXPECT_EQ(DialogSeam::Messages()[0].caption, QStringLiteral("Sealwick"));
}

// The handler ends where the error arose and the program carries on: each
// key still reaches the memo, each update fails again, and the error goes to
// the note beside the result, never to a box that would take the keyboard.
TEST_F(DispatchTest, TypingOnAFailingPageKeepsWorking)
{
    Type(form->decrypt_page->password, QStringLiteral("k"));
    Type(form->decrypt_page->encrypted, QStringLiteral("abcd"));
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), QStringLiteral("abcd"));
    EXPECT_TRUE(TakeMessages().isEmpty());
    // (Its tool tip holds the whole note, which the label cuts to its width.)
    EXPECT_EQ(form->decrypt_page->message_column->Note()->toolTip(), QString(kInvalidFileFormat) + QStringLiteral("."));
    EXPECT_EQ(form->decrypt_page->message->Text(), QString());
}
