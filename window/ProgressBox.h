// The box that shows how far a long file operation has come and offers
// Cancel. It stays above the window but does not block it, so that closing
// the window still reaches the window (and cancels the work). It closes only
// when its owner deletes it, so that it stays until the work has really
// stopped.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sealwick {

class TProgressBox : public QDialog {
    Q_OBJECT
public:
    TProgressBox(QWidget* window, const QString& text);

    // `position` bytes of `size` done.
    void SetProgress(std::int64_t position, std::int64_t size);
    void SetText(const QString& text);
    QPushButton* CancelButton() const { return cancel_; }

signals:
    // Cancel pressed, Escape or the close box: once.
    void cancelRequested();

public slots:
    // Asks for the stop and keeps the box open until its owner ends it.
    void reject() override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace sealwick
