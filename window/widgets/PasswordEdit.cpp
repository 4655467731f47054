#include "window/widgets/PasswordEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QToolTip>

#include <memory>

#include "platform/Messages.h"
#include "window/TextBytes.h"
#include "window/widgets/Announce.h"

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

// An open eye, or one struck through while the password shows, drawn in
// the palette's text colour.
QIcon EyeIcon(const QColor& colour, bool struck)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2.5));
    QPainterPath lid;
    lid.moveTo(3, 16);
    lid.quadTo(16, 2, 29, 16);
    lid.quadTo(16, 30, 3, 16);
    painter.drawPath(lid);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(16, 16), 4.5, 4.5);
    if (struck)
        painter.drawLine(6, 27, 26, 5);
    return QIcon(pixmap);
}

}  // namespace

TPasswordEdit::TPasswordEdit(QWidget* parent) : QLineEdit(parent), show_(new QAction(this))
{
    auto* style = new TPasswordStyle;
    style->setParent(this);
    setStyle(style);
    setMaxLength(kMaxLength);
    show_->setObjectName(QStringLiteral("show_password"));
    show_->setCheckable(true);
    show_->setShortcut(Qt::CTRL | Qt::Key_H);
    show_->setShortcutContext(Qt::WidgetShortcut);
    addAction(show_, QLineEdit::TrailingPosition);
    connect(show_, &QAction::toggled, this, [this](bool shown) { Reveal(shown); });
    Reveal(false);
    // What else Qt cuts to the length (a middle-click paste) is told too.
    connect(this, &QLineEdit::inputRejected, this, [this] { SayTooLong(); });
}

void TPasswordEdit::Reveal(bool shown)
{
    setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    show_->setIcon(EyeIcon(palette().color(QPalette::Text), shown));
    show_->setText(shown ? QStringLiteral("Hide password (Ctrl+H)") : QStringLiteral("Show password (Ctrl+H)"));
    show_->setToolTip(show_->text());
}

// Shown only while the user looks at it here.
void TPasswordEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        show_->setChecked(false);
}

// Shown, the password still goes to no clipboard: not by Ctrl+C or Cut, and
// not to the X11 selection that a mouse selection fills.
void TPasswordEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (echoMode() == QLineEdit::Normal && event->button() == Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TPasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy || event == QKeySequence::Cut) {
        event->accept();
        return;
    }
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
    for (const char* name : {"edit-copy", "edit-cut"})
        if (QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name)))
            action->setEnabled(false);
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
    setAccessibleDescription(why);
    Announce(this);
}

}  // namespace sealwick
