#include "window/widgets/PasswordEdit.h"

#include <QProxyStyle>

namespace sealwick {

namespace {

// The symbol is fixed here rather than left to the style, which may choose
// another one (or an asterisk) on another desktop.
class TPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return TPasswordEdit::kSymbol;
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;  // never show the last typed character, not even briefly
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TPasswordEdit::TPasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* style = new TPasswordStyle;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
    setMaxLength(kMaxLength);
}

}  // namespace sealwick
