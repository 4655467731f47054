// A password edit: at most 8 characters, each shown as one and the same
// symbol, never as itself.
#pragma once

#include <QLineEdit>

namespace sealwick {

class TPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 8;
    static constexpr char16_t kSymbol = u'\u25CF';  // a black circle

    explicit TPasswordEdit(QWidget* parent);
};

}  // namespace sealwick
