// A line on a page that reports what happened on its own (a merge, a save
// that failed, the end of file work) without taking the keyboard: a box the
// user did not ask for would catch the keys typed while it comes up. It
// takes no focus; a screen reader is told of it as an alert. The first line
// shows, cut with "..." where it does not fit; the whole text is its
// tooltip, and a click on it shows the whole text and the details in a box,
// which the user then asked for.
#pragma once

#include <QLabel>

#include "window/Dialogs.h"

namespace sealwick {

class TNotice : public QLabel {
    Q_OBJECT
public:
    explicit TNotice(QWidget* parent);

    // Shows `text`, replacing what was shown; `caption` and `icon` are the
    // box's that a click opens. An empty text hides the notice.
    void Show(const QString& text, const QString& caption, TMsgIcon icon, const QString& details = QString());
    void Clear() { Show(QString(), QString(), TMsgIcon::Information); }

    // What is shown, whole.
    const QString& Text() const { return text_; }
    const QString& Caption() const { return caption_; }
    TMsgIcon Icon() const { return icon_; }
    const QString& Details() const { return details_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Lay();

    QString text_;
    QString caption_;
    TMsgIcon icon_ = TMsgIcon::Information;
    QString details_;
};

}  // namespace sealwick
