// The lower panel of the two message pages: the method group, a left text
// column, a splitter and a right text column. Each text column is a caption
// strip (with an optional button) above a memo.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace sealwick {

class TMemo;
class TRadioGroup;
class TSplitter;

class TTextColumn : public QWidget {
    Q_OBJECT
public:
    // `margin` on all four sides; a caption strip `stripHeight` high.
    TTextColumn(QWidget* parent, int margin, int stripHeight, const QString& caption);

    // The memo below the strip (taken over as a child).
    void SetMemo(TMemo* memo);
    // A button in the strip at `x`, vertically centred.
    void SetStripButton(QPushButton* button, int x);
    QLabel* Caption() const { return caption_; }
    // A short note in the strip, after the caption and before the button: a
    // text the user should see without being interrupted. Cut short with
    // "..." where it does not fit; the whole text is its tooltip. An empty
    // text hides it.
    void SetNote(const QString& text);
    QLabel* Note() const { return note_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceNote();

    int margin_;
    int stripHeight_;
    QWidget* strip_;
    QLabel* caption_;
    QLabel* note_;
    QString noteText_;
    QPushButton* button_ = nullptr;
    int buttonX_ = 0;
    TMemo* memo_ = nullptr;
};

class TMessagePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMethodWidth = 104;
    static constexpr int kLeftWidth = 417;

    // The method group is taken over as a child. The left column has a
    // 5-pixel margin and a 28-pixel strip, the right one no margin and a
    // 33-pixel strip.
    TMessagePanel(QWidget* parent, TRadioGroup* method, const QString& leftCaption, const QString& rightCaption);

    TSplitter* Splitter() const { return splitter_; }
    TTextColumn* Left() const { return left_; }
    TTextColumn* Right() const { return right_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    TRadioGroup* method_;
    TTextColumn* left_;
    TTextColumn* right_;
    TSplitter* splitter_;
    int leftWidth_;
};

}  // namespace sealwick
