#include "window/Application.h"

#include <exception>

#include "window/Dispatch.h"

namespace sealwick {

namespace {

// Qt keeps references to the count and the list for the application's whole
// life, so both are static: a one-entry list with the program's name.
int& ProgramArgc()
{
    static int argc = 1;
    return argc;
}

char** ProgramArgv(int argc, char** argv)
{
    static char fallback[] = "sealwick";
    static char* list[] = {fallback, nullptr};
    if (argc > 0 && argv && argv[0])
        list[0] = argv[0];
    return list;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(ProgramArgc(), ProgramArgv(argc, argv))
{
    // Only the name: a display name would be appended to every box's caption.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
    // The desktop entry's name: desktops that match windows to entries by it
    // show the menu's name and icon for the window.
    setDesktopFileName(QStringLiteral(SEALWICK_APP_ID));
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEscapedError(std::current_exception());
    }
    return false;
}

}  // namespace sealwick
