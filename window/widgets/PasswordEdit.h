// A password edit: at most 8 characters, each shown as one and the same
// symbol, never as itself. What would make it longer (a 9th key, a paste)
// is refused whole, not cut, and the edit says why beside it without
// taking the keyboard.
#pragma once

#include <QLineEdit>

namespace sealwick {

class TPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 8;
    static constexpr char16_t kSymbol = u'\u25CF';  // a black circle

    explicit TPasswordEdit(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Puts `text` in place of the selection, unless the password would then
    // be too long.
    void InsertOrRefuse(QString text);
    void SayTooLong();
};

}  // namespace sealwick
