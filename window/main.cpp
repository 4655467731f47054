// Sealwick: the application object, the one main window, the message loop.
#include <exception>

#include "platform/CoreDumps.h"
#include "platform/ProgramStart.h"
#include "window/Application.h"
#include "window/ErrorBox.h"
#include "window/MainWindow.h"
#include "window/StartFile.h"
#include "window/pages/SafePage.h"

using namespace sealwick;

int main(int argc, char** argv)
{
    // The window holds passwords and decrypted items: no core dump may write them out.
    disable_core_dumps();
    TApplication application(argc, argv);
    try {
        TMainWindow form_main;
        form_main.safe_page->OfferLastSafe();
        if (const auto file = StartFile(ProgramArguments(argc, argv)))
            ChooseStartFile(form_main, *file);
        form_main.show();
        application.exec();
    } catch (const std::exception& error) {
        ShowException(&error);
    } catch (...) {
        ShowException(nullptr);
    }
    return 0;
}
