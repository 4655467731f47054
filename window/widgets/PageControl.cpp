/*
 * Builds a page switcher from a tab bar and a stack of pages. The tab bar holds the current index:
 * clicks, keys and SetCurrentIndex change it there, and its currentChanged signal makes the stack
 * follow. That works only while tab and page indexes agree, which AddPage keeps by appending to
 * both.
 */
#include "window/widgets/PageControl.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>

namespace sealwick {

TPageControl::TPageControl(QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), stack_(new QStackedWidget(this))
{
    tabs_->setShape(QTabBar::RoundedEast);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setFocusPolicy(Qt::TabFocus);
    connect(tabs_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
}

QWidget* TPageControl::AddPage(const QString& objectName, const QString& title)
{
    auto* page = new QWidget(stack_);
    page->setObjectName(objectName);
    // The page goes in before its tab, because the first addTab already emits currentChanged and
    // the stack needs a page at that index.
    stack_->addWidget(page);
    tabs_->addTab(title);
    return page;
}

QWidget* TPageControl::Page(int index) const
{
    return stack_->widget(index);
}

int TPageControl::Count() const
{
    return stack_->count();
}

int TPageControl::CurrentIndex() const
{
    return tabs_->currentIndex();
}

void TPageControl::SetCurrentIndex(int index)
{
    tabs_->setCurrentIndex(index);
}

// The pages keep their fixed size; a 2-pixel frame lies around them and the
// tabs fill the room on the right.
QRect TPageControl::PageRect() const
{
    return {2, (height() - kPageHeight) / 2, kPageWidth, kPageHeight};
}

void TPageControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect page = PageRect();
    stack_->setGeometry(page);
    // QRect::right() is the last column inside the page, 904 here, so the tabs start at 907.
    const int tabsX = page.right() + 1 + 2;
    tabs_->setGeometry(tabsX, page.top(), std::max(0, width() - tabsX), tabs_->sizeHint().height());
}

void TPageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, so
    // only the left and top edges are moved out.
    const QRect frame = PageRect().adjusted(-1, -1, 0, 0);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && Count() > 0 && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        const int step = event->key() == Qt::Key_Backtab ? -1 : 1;
        // Adding Count() keeps the sum from going negative: with 3 pages, a step back from page 0
        // gives (0 - 1 + 3) % 3 = 2.
        SetCurrentIndex((CurrentIndex() + step + Count()) % Count());
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace sealwick
