// The "My Safe" page below its header and password row: the buttons, the
// item list with its pop-up menu, the value memo and every handler.
#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

class TSafePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls into `area` (the page's 883 x 463 usable
    // area inside its 10-pixel margin; the header panel and the password row
    // are already there) and wires them. `safePassword` is the page's
    // password edit.
    TSafePage(QWidget* area, QLineEdit* safePassword);
    ~TSafePage() override;

    // Asked before the window closes. Saves an open safe as "Close" does.
    // Raises the save's error when it fails, and the window must then stay
    // open.
    void QueryClose();
};
