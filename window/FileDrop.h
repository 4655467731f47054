// Takes files dropped from a file manager onto a page: their full paths go
// to the page, as a choice in the file dialog would.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace sealwick {

class TFileDrop : public QObject {
    Q_OBJECT
public:
    // Watches `target` (and should also be installed on `fileName`, so that
    // a file dropped onto the edit itself gives its path, not its URL).
    // `take` gets the local files of a drop, in the drag's order; nothing is
    // taken while `fileName` (when there is one) is disabled.
    TFileDrop(QWidget* target, QLineEdit* fileName, std::function<void(const QStringList&)> take);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* fileName_;
    std::function<void(const QStringList&)> take_;
};

}  // namespace sealwick
