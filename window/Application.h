// The application object: its title and the one place where errors that
// escape an event handler are caught and shown.
#pragma once

#include <QApplication>

namespace sealwick {

inline constexpr const char* kApplicationTitle = "Sealwick";

class TApplication : public QApplication {
public:
    // Sets the title "Sealwick" (the caption of every error box). Qt is
    // given the program's name alone (argv[0]), so that none of its own
    // options (-style, -platform, -reverse, ...) changes the window; its
    // environment variables (QT_QPA_PLATFORM, ...) still apply. `argc` and
    // `argv` are left as they are for the caller, which reads the one
    // argument the program takes, a file to open (StartFile.h).
    TApplication(int& argc, char** argv);

    // Delivers the event; an error escaping its handler ends that handler
    // and is shown in the error box, after which the program carries on
    // (see Dispatch.h for the handlers connected to signals).
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sealwick
