// The page control: pages stacked in one place, their tabs along the
// right-hand edge, top to bottom in page order. Ctrl+Tab and Ctrl+Shift+Tab
// step through the pages.
#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace sealwick {

class TPageControl : public QWidget {
    Q_OBJECT
public:
    // Every page is kPageWidth x kPageHeight; the tabs take the rest.
    static constexpr int kPageWidth = 903;
    static constexpr int kPageHeight = 483;

    explicit TPageControl(QWidget* parent);

    // A new, empty page with its tab.
    QWidget* AddPage(const QString& objectName, const QString& title);
    QWidget* Page(int index) const;
    int Count() const;
    int CurrentIndex() const;
    void SetCurrentIndex(int index);
    QTabBar* TabBar() const { return tabs_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect PageRect() const;

    QTabBar* tabs_;
    QStackedWidget* stack_;
};

}  // namespace sealwick
