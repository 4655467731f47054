/*
 * Drives a real main window the way a user would, with the dialogs answered from queues instead of
 * shown. SetUp starts the DialogSeam and then builds the window; TearDown undoes this in reverse.
 * Tests queue the answers, then type, click or drop, which bring up the widget's page where
 * needed, and afterwards take the messages or the file page's notice. Files live in the fixture's
 * own folder, reached through Path.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "window/widgets/Notice.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Begins before the window exists, so a dialog asked for during its construction is already
    // caught.
    DialogSeam::Begin();
    form = std::make_unique<TMainWindow>();
    // As on a screen that holds the window: the offscreen one is 800 x 600.
    form->FitInto(QRect(0, 0, 1920, 1080));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void WindowTest::TearDown()
{
    // The window is destroyed while the seam is still active, for the same reason.
    form.reset();
    DialogSeam::End();
}

void WindowTest::ShowPageOf(QWidget* widget)
{
    // A widget that lies on none of the four pages leaves the current page as it is.
    for (int page = 0; page < 4; ++page)
        if (form->Area(page)->isAncestorOf(widget))
            form->pages->SetCurrentIndex(page);
}

void WindowTest::Type(QWidget* widget, const QString& text)
{
    ShowPageOf(widget);
    // Sent one by one because the three kinds need different events: "a" is an ordinary key click,
    // "\n" becomes Return, and "ü" (0xFC, not below 0x80) goes out as an unknown key that carries
    // its text.
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClicks(widget, QString(c));
        else  // a key of a keyboard layout Qt's test keys do not list
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void WindowTest::Click(QWidget* widget)
{
    ShowPageOf(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

void WindowTest::ConfirmFilePassword(QWidget* clicked)
{
    // Encrypting asks for the password a second time, other buttons do not. Call this before the
    // click; an answer queued for another button would be left for a later dialog.
    if (clicked == form->file_page->encrypt_button)
        DialogSeam::QueueInput(form->file_page->password->text());
}

QString WindowTest::OpenSafeThatCannotBeSaved()
{
    // The folder must exist while the safe is created and is removed only afterwards, so the safe
    // stays open with nowhere to save to. The path is returned so that a test can make the folder
    // again.
    const QString folder = Path(QStringLiteral("gone"));
    EXPECT_TRUE(QDir().mkdir(folder));
    Type(form->safe_page->password, QStringLiteral("pw"));
    DialogSeam::QueueFileName(folder + QStringLiteral("/new.sfe"));
    DialogSeam::QueueInput(QStringLiteral("pw"));
    Click(form->findChild<QPushButton*>(QStringLiteral("btn_new_safe")));
    EXPECT_TRUE(QDir(folder).removeRecursively());
    return folder;
}

QStringList WindowTest::TakeMessages()
{
    QStringList result;
    for (const auto& message : DialogSeam::Messages())
        result << message.caption + QStringLiteral(": ") + message.text;
    // Emptied so that each call gives just the messages since the last one.
    DialogSeam::Messages().clear();
    return result;
}

DialogSeam::Message WindowTest::FileNotice() const
{
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(DialogSeam::Messages().empty()) << DialogSeam::Messages().front().text.toStdString();
    const TNotice& notice = *form->file_page->notice;
    // The notice must be hidden exactly when it has no text.
    EXPECT_EQ(notice.isHidden(), notice.Text().isEmpty());
    return {notice.Text(), notice.Caption(), notice.Icon(), notice.Details()};
}

QStringList WindowTest::TakeNotice()
{
    // Copied before Clear() empties the notice.
    const DialogSeam::Message shown = FileNotice();
    form->file_page->notice->Clear();
    if (shown.text.isEmpty())
        return {};
    return {shown.caption + QStringLiteral(": ") + shown.text};
}

QString WindowTest::Path(const QString& name) const
{
    return dir.filePath(name);
}

bool WindowTest::Drop(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // The events point to `data`, which is fine on the stack because sendEvent returns only after
    // they are handled. The drop is sent even if the enter was refused; the result tells about the
    // enter alone.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.isAccepted();
}

std::string WindowTest::ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void WindowTest::WriteFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    // Truncate matters when rewriting: 3 bytes over a file of 10 leave 3, not 10.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}
