// The white panel across the top of every page: title, description and the
// page's picture against the right-hand edge.
#pragma once

#include <QFrame>

class QLabel;

namespace sealwick {

class THeaderPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    // `picture` names a picture of window/pictures/ drawn at `pictureSize`.
    THeaderPanel(QWidget* parent, const QString& title, const QString& description, const QString& picture,
                 QSize pictureSize);

    QLabel* Title() const { return title_; }
    QLabel* Description() const { return description_; }
    QLabel* PictureLabel() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* title_;
    QLabel* description_;
    QLabel* picture_;
};

}  // namespace sealwick
