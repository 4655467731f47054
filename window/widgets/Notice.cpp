/*
 * Keeps one message whole and shows a single line of it. Show stores the parts, and Lay works out
 * the colour and the cut line from them, again at each resize; a left click opens the stored parts
 * in a box.
 */
#include "window/widgets/Notice.h"

#include <QMouseEvent>

#include "window/widgets/Announce.h"
#include "window/widgets/Colours.h"

namespace sealwick {

TNotice::TNotice(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Notice"));
    hide();
}

void TNotice::Show(const QString& text, const QString& caption, TMsgIcon icon, const QString& details)
{
    text_ = text;
    caption_ = caption;
    icon_ = icon;
    details_ = details;
    setToolTip(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details);
    setAccessibleDescription(text);
    Lay();
    setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        Announce(this);
    }
}

void TNotice::Lay()
{
    QPalette colours = palette();
    // Both colours come from the parent's palette, as the notice's own may still hold the error
    // colour of the message before.
    colours.setColor(QPalette::WindowText, icon_ == TMsgIcon::Stop
                                               ? ErrorColour(parentWidget()->palette())
                                               : parentWidget()->palette().color(QPalette::WindowText));
    setPalette(colours);
    const QString line = text_.section(QLatin1Char('\n'), 0, 0);
    // A text of "a", a line feed and "b" has the first line "a", shorter than the whole, and shows
    // as "a ...".
    const QString shown = line.size() < text_.size() ? line + QStringLiteral(" ...") : line;
    setText(fontMetrics().elidedText(shown, Qt::ElideRight, width()));
}

void TNotice::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Lay();
}

void TNotice::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !text_.isEmpty())
        MessageBox(text_, caption_, icon_, details_);
    QLabel::mouseReleaseEvent(event);
}

}  // namespace sealwick
