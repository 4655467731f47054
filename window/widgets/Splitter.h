// A vertical splitter between a column on its left and the room on its
// right. While the mouse button is held a hatched line marks the new
// boundary; the column changes when the button is released.
#pragma once

#include <QWidget>

namespace sealwick {

class TSplitter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 3;
    static constexpr int kMinSize = 30;

    // `column` is the column left of the splitter; both are children of the
    // same parent, whose right edge bounds the room.
    TSplitter(QWidget* parent, QWidget* column);

    // The column width a drag to `proposed` gives: the room on the right
    // keeps at least kMinSize, and a column of kMinSize or less closes.
    static int SplitSize(int proposed, int maxSize);

signals:
    // The drag ended; the column is to be `size` wide.
    void moved(int size);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int SizeAt(QMouseEvent* event) const;

    QWidget* column_;
    QWidget* line_;
    int pressX_ = 0;
    int pressSize_ = 0;
    int maxSize_ = 0;
    bool dragging_ = false;
};

}  // namespace sealwick
