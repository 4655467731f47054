// The message pages with large texts, driving the real window on the
// offscreen platform (QT_QPA_PLATFORM=offscreen is set when not given).
// Each figure is the time from the input to the new output laid out and
// painted, as the median of several runs, per method:
//   page 1, key:    one more character typed at the end of a 1 MiB message
//                   (lines of 63 characters) until the encrypted text is
//                   painted;
//   page 1, line:   the same with a 1 MiB message of one line (words and
//                   blanks);
//   page 1, resize: the encrypted text's memo made 40 pixels narrower or
//                   wider (a splitter drag) and painted;
//   page 1, line-resize: the message's memo, holding the one-line message,
//                   made 40 pixels narrower or wider and painted;
//   page 2, paste:  Ctrl+V of the encrypted text of that 1 MiB message into
//                   the encrypted text's memo, over the selected old text,
//                   until the decrypted message is painted.
//   window_bench [runs [key|line|paste]]   (default 11 runs, every case)
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/Operations.h"
#include "window/Application.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/TextBytes.h"
#include "window/pages/DecryptPage.h"
#include "window/pages/EncryptPage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

using namespace sealwick;

namespace {

constexpr std::size_t kMessageBytes = 1024 * 1024;

std::string LinedMessage()
{
    std::string text;
    text.reserve(kMessageBytes);
    for (std::size_t i = 0; text.size() < kMessageBytes; ++i)
        text += (i % 64 == 63) ? '\n' : static_cast<char>('a' + i % 26);
    text.resize(kMessageBytes);
    return text;
}

// Words of seven letters and a blank, no line break.
std::string OneLineMessage()
{
    std::string text(kMessageBytes, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i % 8 == 7 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

// Runs the events the input caused, then paints `shown` as the screen would.
void Settle(QWidget* shown)
{
    QApplication::processEvents();
    shown->repaint();
    QApplication::processEvents();
}

double Median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

double Time(int runs, const std::function<void(int)>& prepare, const std::function<void()>& step, QWidget* shown)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        Settle(shown);
        QElapsedTimer timer;
        timer.start();
        step();
        Settle(shown);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

void PageOne(TMainWindow& form, TMethod method, const std::string& message, const char* label, int runs)
{
    form.pages->SetCurrentIndex(0);
    form.encrypt_page->method->SetItemIndex(index_of(method));
    form.encrypt_page->password->setText(QStringLiteral("secret"));
    form.encrypt_page->message->setPlainText(FromBytes(message));
    form.encrypt_page->message->setFocus();
    form.encrypt_page->message->moveCursor(QTextCursor::End);
    const double key = Time(
        runs, [](int) {}, [&form] { QTest::keyClick(form.encrypt_page->message, Qt::Key_A); },
        form.encrypt_page->encrypted->viewport());
    std::printf("page 1  %-11s %-10s %8.1f ms\n", label, entry_of(method).name.data(), key);
    // The output memo for the message in lines, the input memo for the one line.
    TMemo* memo = label == std::string("key") ? form.encrypt_page->encrypted : form.encrypt_page->message;
    const int width = memo->width();
    const double resize = Time(
        runs, [](int) {}, [memo, width] { memo->resize(memo->width() == width ? width - 40 : width, memo->height()); },
        memo->viewport());
    memo->resize(width, memo->height());
    std::printf("page 1  %-11s %-10s %8.1f ms\n", memo == form.encrypt_page->encrypted ? "resize" : "line-resize",
                entry_of(method).name.data(), resize);
}

void PageTwo(TMainWindow& form, TMethod method, const std::string& message, int runs)
{
    form.pages->SetCurrentIndex(1);
    form.decrypt_page->method->SetItemIndex(index_of(method));
    form.decrypt_page->password->setText(QStringLiteral("secret"));
    const QString encrypted = FromBytes(encrypt_text("secret", message, method));
    QApplication::clipboard()->setText(encrypted);
    form.decrypt_page->encrypted->setFocus();
    const double paste = Time(
        runs,
        [&form](int run) {
            // Over an old text that differs, so that every paste changes it.
            form.decrypt_page->encrypted->setPlainText(run % 2 ? QStringLiteral("old") : QStringLiteral("older"));
            form.decrypt_page->encrypted->selectAll();
        },
        [&form] { QTest::keyClick(form.decrypt_page->encrypted, Qt::Key_V, Qt::ControlModifier); },
        form.decrypt_page->message->viewport());
    const bool right = form.decrypt_page->message->Text() == TMemo::WithCrLf(FromBytes(message));
    std::printf("page 2  %-11s %-10s %8.1f ms%s\n", "paste", entry_of(method).name.data(), paste,
                right ? "" : "  (WRONG OUTPUT)");
    form.decrypt_page->encrypted->setPlainText(QString());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const std::string only = argc > 2 ? argv[2] : "";
    const auto wanted = [&only](const char* name) { return only.empty() || only == name; };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    DialogSeam::Begin();  // the error boxes of page 2's intermediate states are only noted

    TMainWindow form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    std::printf("median of %d runs, 1 MiB message\n", runs);
    const std::string lined = LinedMessage();
    const std::string oneLine = OneLineMessage();
    for (const TMethodEntry& m : kMethodTable)
        if (wanted("key"))
            PageOne(form, m.method, lined, "key", runs);
    for (const TMethodEntry& m : kMethodTable)
        if (wanted("line"))
            PageOne(form, m.method, oneLine, "line", std::min(runs, 5));
    form.encrypt_page->message->setPlainText(QString());
    for (const TMethodEntry& m : kMethodTable)
        if (wanted("paste"))
            PageTwo(form, m.method, lined, std::min(runs, 5));
    DialogSeam::End();
    return 0;
}
