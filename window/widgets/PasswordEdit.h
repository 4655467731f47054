// A password edit: at most 8 characters, each shown as one and the same
// symbol, never as itself. What would make it longer (a 9th key, a paste)
// is refused whole, not cut, and the edit says why beside it without
// taking the keyboard. An eye at its end (or Ctrl+H) shows the password as
// typed until it is pressed again or the edit loses the focus.
#pragma once

#include <QLineEdit>

class QAction;

namespace sealwick {

class TPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 8;
    static constexpr char16_t kSymbol = u'\u25CF';  // a black circle

    explicit TPasswordEdit(QWidget* parent);

    // The eye: checked while the password shows as typed.
    QAction* ShowAction() const { return show_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts `text` in place of the selection, unless the password would then
    // be too long.
    void InsertOrRefuse(QString text);
    void SayTooLong();
    void Reveal(bool shown);

    QAction* show_;
};

}  // namespace sealwick
