// Takes a file dropped from a file manager onto a page: its full path goes
// into the page's file name edit, as a choice in the file dialog would.
#pragma once

#include <QObject>

class QLineEdit;

class TFileDrop : public QObject {
    Q_OBJECT
public:
    // Watches `target` (and should also be installed on the edit, so that a
    // file dropped onto the edit itself gives its path, not its URL).
    TFileDrop(QWidget* target, QLineEdit* fileName);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* fileName_;
};
