// The application object: its title and the one place where errors that
// escape an event handler are caught and shown.
#pragma once

#include <QApplication>

inline constexpr const char* kApplicationTitle = "Sealwick";

class TApplication : public QApplication {
public:
    // Sets the title "Sealwick" (the caption of every error box).
    TApplication(int& argc, char** argv);

    // Delivers the event; an error escaping its handler ends that handler
    // and is shown in the error box, after which the program carries on
    // (see Dispatch.h for the handlers connected to signals).
    bool notify(QObject* receiver, QEvent* event) override;
};
