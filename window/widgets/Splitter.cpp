/*
 * Turns a mouse drag into a new column width. A press records the start position, the column's
 * width and the largest width allowed; moves only shift the line, and the release hides it and
 * emits moved, leaving the resizing to the receiver.
 */
#include "window/widgets/Splitter.h"

#include <QMouseEvent>
#include <QPainter>

namespace sealwick {

namespace {

class TSplitLine : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QBrush(palette().color(QPalette::WindowText), Qt::Dense4Pattern));
    }
};

}  // namespace

TSplitter::TSplitter(QWidget* parent, QWidget* column) : QWidget(parent), column_(column), line_(new TSplitLine(parent))
{
    setCursor(Qt::SplitHCursor);
    setFocusPolicy(Qt::NoFocus);
    line_->hide();
}

int TSplitter::SplitSize(int proposed, int maxSize)
{
    // With a maxSize of 700, 750 gives 700, 31 stays 31 and 30 gives 0.
    if (proposed > maxSize)
        proposed = maxSize;
    if (proposed <= kMinSize)
        return 0;
    return proposed;
}

int TSplitter::SizeAt(QMouseEvent* event) const
{
    // Measured in the parent's coordinates, as pressX_ is, so the splitter's own position does not
    // matter.
    const int x = mapToParent(event->position().toPoint()).x();
    return SplitSize(pressSize_ + x - pressX_, maxSize_);
}

void TSplitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging_ = true;
    pressX_ = mapToParent(event->position().toPoint()).x();
    pressSize_ = column_->width();
    const int room = parentWidget()->width() - (x() + width());
    // With a column of 417 and 376 pixels to the right of the splitter, the limit is 417 + 376 -
    // 30 = 763.
    maxSize_ = std::max(0, pressSize_ + room - kMinSize);
    line_->setGeometry(x(), y(), width(), height());
    line_->raise();
    line_->show();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QWidget::mouseMoveEvent(event);
    line_->move(column_->x() + SizeAt(event), y());
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    dragging_ = false;
    line_->hide();
    emit moved(SizeAt(event));
}

}  // namespace sealwick
