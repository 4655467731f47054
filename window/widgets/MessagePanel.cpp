/*
 * Places its widgets by hand, without a Qt layout. A resize of the panel or a move of the splitter
 * leads to Arrange, which sets the geometry of both columns; each column's resizeEvent then places
 * its strip, caption, button, note and memo. The memo and the strip button are handed in after
 * construction and get their place only at the column's next resize.
 */
#include "window/widgets/MessagePanel.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "window/widgets/Announce.h"
#include "window/widgets/Colours.h"
#include "window/widgets/Memo.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

namespace sealwick {

TTextColumn::TTextColumn(QWidget* parent, int margin, int stripHeight, const QString& caption)
    : QWidget(parent), margin_(margin), stripHeight_(stripHeight), strip_(new QWidget(this)),
      caption_(new QLabel(caption, strip_)), note_(new QLabel(strip_))
{
    caption_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTextFormat(Qt::PlainText);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText, ErrorColour(palette));
    note_->setPalette(palette);
    note_->hide();
}

void TTextColumn::SetNote(const QString& text)
{
    // The same text set again stops here, so a screen reader is not told twice.
    if (text == noteText_)
        return;
    noteText_ = text;
    note_->setToolTip(text);
    note_->setVisible(!text.isEmpty());
    PlaceNote();
    if (!text.isEmpty()) {
        // Told to a screen reader as it comes, as a box would be.
        note_->setAccessibleDescription(text);
        Announce(note_);
    }
}

void TTextColumn::PlaceNote()
{
    constexpr int kGap = 8;
    const QString shown = QString(caption_->text()).remove(QLatin1Char('&'));  // the mnemonic's marker
    // With a caption 60 pixels wide at x 0, the note starts at 68. In a strip 400 wide with a
    // button at 300 it gets 300 - 8 - 68 = 224 pixels.
    const int from = caption_->x() + caption_->fontMetrics().horizontalAdvance(shown) + kGap;
    int to = strip_->width();
    if (button_ && buttonX_ > from)
        to = std::min(to, buttonX_);
    const int width = std::max(0, to - kGap - from);
    note_->setGeometry(from, 0, width, stripHeight_);
    // Cut from noteText_, not from the label's own text, so a wider strip brings the lost words
    // back.
    note_->setText(note_->fontMetrics().elidedText(noteText_, Qt::ElideRight, width));
}

void TTextColumn::SetMemo(TMemo* memo)
{
    memo_ = memo;
    memo_->setParent(this);
    caption_->setBuddy(memo_);
    // A screen reader names a memo only so: its buddy is not asked.
    memo_->setAccessibleName(QString(caption_->text()).remove(QLatin1Char('&')));
}

void TTextColumn::SetStripButton(QPushButton* button, int x)
{
    button_ = button;
    buttonX_ = x;
    button_->setParent(strip_);
}

void TTextColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int innerWidth = std::max(0, width() - 2 * margin_);
    strip_->setGeometry(margin_, margin_, innerWidth, stripHeight_);
    // The caption spans the whole strip. The note and the button joined the strip after it and so
    // are stacked above it.
    caption_->setGeometry(0, 0, innerWidth, stripHeight_);
    if (button_)
        button_->move(buttonX_, (stripHeight_ - button_->height()) / 2);
    // Comes after the strip and the caption are placed, since it reads the geometry of both.
    PlaceNote();
    if (memo_)
        memo_->setGeometry(margin_, margin_ + stripHeight_, innerWidth,
                           std::max(0, height() - 2 * margin_ - stripHeight_));
}

TMessagePanel::TMessagePanel(QWidget* parent, TRadioGroup* method, const QString& leftCaption,
                             const QString& rightCaption)
    : QWidget(parent), method_(method), left_(new TTextColumn(this, 5, 28, leftCaption)),
      right_(new TTextColumn(this, 0, 33, rightCaption)), splitter_(new TSplitter(this, left_)), leftWidth_(kLeftWidth)
{
    method_->setParent(this);
    connect(splitter_, &TSplitter::moved, this, [this](int size) {
        leftWidth_ = size;
        Arrange();
    });
}

void TMessagePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TMessagePanel::Arrange()
{
    const int h = height();
    method_->setGeometry(0, 0, kMethodWidth, h);
    // A closed column is hidden, so that no control of it keeps the focus.
    left_->setVisible(leftWidth_ > 0);
    left_->setGeometry(kMethodWidth, 0, leftWidth_, h);
    // At the starting width the splitter stands at 104 + 417 = 521; with the left column closed it
    // stands at 104, against the method group.
    const int splitterX = kMethodWidth + leftWidth_;
    splitter_->setGeometry(splitterX, 0, TSplitter::kWidth, h);
    const int rightX = splitterX + TSplitter::kWidth;
    // In a narrow panel only the right column gives way, down to a width of 0.
    right_->setGeometry(rightX, 0, std::max(0, width() - rightX), h);
}

}  // namespace sealwick
