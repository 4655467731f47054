// Draws the main window, with a sample message on the first page, into a
// PNG file:
//   sealwick-screenshot out.png [page]     (page 1 to 4, 1 if not given)
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "window/Application.h"
#include "window/MainWindow.h"
#include "window/pages/EncryptPage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const int page = argc == 3 ? std::atoi(argv[2]) : 1;
    if (argc < 2 || argc > 3 || page < 1 || page > 4) {
        std::fprintf(stderr, "usage: sealwick-screenshot out.png [page]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    TMainWindow form_main;
    form_main.FitInto(QRect(0, 0, 1920, 1080));  // as on a screen that holds it
    form_main.pages->SetCurrentIndex(page - 1);
    // A message being encrypted, so that the picture shows the page at work.
    form_main.encrypt_page->message->setPlainText(QStringLiteral("Meet me by the old mill at noon.\nBring the map."));
    form_main.encrypt_page->password->setText(QStringLiteral("sesame"));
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
