#include "window/widgets/PasswordEdit.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProxyStyle>
#include <QToolTip>

#include <memory>

#include "platform/Messages.h"
#include "window/TextBytes.h"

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
    // What else Qt cuts to the length (a middle-click paste) is told too.
    connect(this, &QLineEdit::inputRejected, this, [this] { SayTooLong(); });
}

void TPasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Paste) {
        InsertOrRefuse(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && typed.front().isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (inserts && text().size() - selectionLength() + typed.size() > kMaxLength) {
        SayTooLong();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TPasswordEdit::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        paste->disconnect();
        connect(paste, &QAction::triggered, this, [this] { InsertOrRefuse(QApplication::clipboard()->text()); });
    }
    menu->exec(event->globalPos());
}

void TPasswordEdit::InsertOrRefuse(QString text)
{
    if (this->text().size() - selectionLength() + text.size() > kMaxLength)
        SayTooLong();
    else
        insert(text);
    WipeText(text);
}

void TPasswordEdit::SayTooLong()
{
    const QString why = QString::fromLatin1(kPasswordTooLong);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
    QApplication::beep();
    QAccessibleEvent alert(this, QAccessible::Alert);
    setAccessibleDescription(why);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace sealwick
