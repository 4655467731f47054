#include "window/widgets/HeaderPanel.h"

#include <QLabel>

#include "window/Pictures.h"

namespace sealwick {

THeaderPanel::THeaderPanel(QWidget* parent, const QString& title, const QString& description, const QString& picture,
                           QSize pictureSize)
    : QFrame(parent), title_(new QLabel(title, this)), description_(new QLabel(description, this)),
      picture_(new QLabel(this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    // The colours of a text field (white and black in a light palette),
    // so that a dark palette gets a dark header with light text.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Text));
    setPalette(colours);

    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(10);
    title_->setFont(bold);
    title_->adjustSize();
    description_->adjustSize();
    // The positions count from inside the border, as the panel's own
    // controls do.
    title_->move(1 + 16, 1 + 16);
    description_->move(1 + 16, 1 + 40);

    picture_->setPixmap(Picture(picture, pictureSize, devicePixelRatioF()));
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture_->resize(pictureSize.width(), kHeight - 2);  // clipped to the inner height
}

void THeaderPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // At width 500 a 60-pixel picture starts at 439 and ends at 498, leaving column 499 to the
    // border.
    picture_->move(width() - 1 - picture_->width(), 1);
}

}  // namespace sealwick
