#include "window/Application.h"

#include <exception>

#include "window/Dispatch.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Only the name: a display name would be appended to every box's caption.
    setApplicationName(QString::fromLatin1(kApplicationTitle));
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
