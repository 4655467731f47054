// Draws the main window, with a sample message on the first page, into a
// PNG file:
//   sealwick-screenshot out.png [page [state]]   (page 1 to 4, 1 if not given)
// where the state is one of: dark (a dark palette), small (a 640 x 512
// screen), notice (a report in the file page's notice).
#include <QApplication>
#include <QPalette>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/Application.h"
#include "window/MainWindow.h"
#include "window/pages/DecryptPage.h"
#include "window/pages/EncryptPage.h"
#include "window/pages/FilePage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/Notice.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const int page = argc >= 3 ? std::atoi(argv[2]) : 1;
    const std::string state = argc == 4 ? argv[3] : "";
    if (argc < 2 || argc > 4 || page < 1 || page > 4 ||
        (!state.empty() && state != "dark" && state != "small" && state != "notice")) {
        std::fprintf(stderr, "usage: sealwick-screenshot out.png [page [dark|small|notice]]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (state == "dark") {
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        QApplication::setPalette(dark);
    }
    TMainWindow form_main;
    // As on a screen that holds it, or a small one.
    form_main.FitInto(state == "small" ? QRect(0, 0, 640, 512) : QRect(0, 0, 1920, 1080));
    form_main.pages->SetCurrentIndex(page - 1);
    // A message being encrypted, so that the picture shows the page at work.
    form_main.encrypt_page->message->setPlainText(QStringLiteral("Meet me by the old mill at noon.\nBring the map."));
    form_main.encrypt_page->password->setText(QStringLiteral("sesame"));
    form_main.decrypt_page->password->setText(QStringLiteral("sesame"));
    form_main.decrypt_page->encrypted->setPlainText(QStringLiteral("not an encrypted text"));
    if (state == "notice")
        form_main.file_page->notice->Show(QStringLiteral("/home/me/report.pdf has been locked. Original file has not "
                                                         "been overwritten"),
                                          QStringLiteral("Information"), TMsgIcon::Information);
    form_main.show();
    int status = 1;
    // Once the window has been laid out and painted.
    QTimer::singleShot(500, &form_main, [&] {
        if (form_main.grab().save(out, "PNG"))
            status = 0;
        else
            std::fprintf(stderr, "sealwick-screenshot: cannot write %s\n", argv[1]);
        application.quit();
    });
    application.exec();
    return status;
}
