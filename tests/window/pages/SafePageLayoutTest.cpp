// Every control at its place and size, with its captions and settings.
#include "../ShownText.h"
#include "SafePageFixture.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

namespace {

struct Place {
    const char* name;
    QRect rect;  // in the page's usable area
};

}  // namespace

TEST_F(SafePageTest, EveryControlStandsAtItsPlaceAndSize)
{
    // Rects are x, y, width and height, and neighbours have to agree when one is changed. The list
    // ends at 5 + 345 = 350, where the splitter starts, and the memo starts 3 further on at 353.
    // Panel17 ends at 208 + 151 = 359, the top of safe_method, whose own bottom, 359 + 104 = 463,
    // is that of Panel16 (168 + 295).
    const Place places[] = {
        {"btn_change_safe_password", {202, 72, 78, 25}},
        {"btn_new_safe", {0, 120, 75, 25}},
        {"btn_safe", {80, 120, 75, 25}},
        {"Panel16", {0, 168, 883, 295}},
        {"Panel17", {0, 208, 883, 151}},
        {"safe_method", {0, 359, 883, 104}},
        {"safe_keys", {5, 213, 345, 141}},
        {"Splitter3", {350, 213, 3, 141}},
        {"safe_value", {353, 213, 525, 141}},
        // Added in room that stood empty.
        {"safe_file_name", {165, 120, 718, 25}},
        {"safe_filter", {100, 180, 250, 21}},
    };
    for (const Place& place : places) {
        const QWidget* control = Control<QWidget>(place.name);
        ASSERT_NE(control, nullptr);
        // The position is mapped to the usable area because geometry() would give it relative to
        // the control's parent, and some of these controls sit inside panels.
        EXPECT_EQ(QRect(control->mapTo(area, QPoint(0, 0)), control->size()), place.rect) << place.name;
    }
    EXPECT_EQ(Control<QLabel>("Label12")->mapTo(area, QPoint(0, 0)), QPoint(8, 184));
}

TEST_F(SafePageTest, SplitterDragsTheBorderBetweenListAndMemo)
{
    auto* splitter = Control<QWidget>("Splitter3");
    // Mouse positions are relative to the splitter, so going from x = 1 to x = -99 is a drag of
    // 100 to the left. The list shrinks from 345 to 245, the splitter moves from 350 to 250, and
    // the memo grows from 525 to 625. There is no move event in between, so the release alone has
    // to settle the border.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(1, 50));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(-99, 50));
    // The tops are 5 here and 213 in the table above, because geometry() counts from the parent
    // panel, which starts at 208.
    EXPECT_EQ(Keys()->geometry(), QRect(5, 5, 245, 141));
    EXPECT_EQ(splitter->geometry(), QRect(250, 5, 3, 141));
    EXPECT_EQ(Value()->geometry(), QRect(253, 5, 625, 141));
}

TEST_F(SafePageTest, ControlsCarryTheirCaptionsAndStartClosed)
{
    EXPECT_EQ(Shown(Button("btn_change_safe_password")->text()), "Change");
    EXPECT_EQ(Shown(Button("btn_new_safe")->text()), "New Safe");
    EXPECT_EQ(Shown(Button("btn_safe")->text()), "Open Safe");
    EXPECT_EQ(Shown(Control<QLabel>("Label12")->text()), "Safe Contents");
    EXPECT_EQ(Shown(Method()->title()), "  Method  ");
    EXPECT_TRUE(Method()->isEnabled());
    EXPECT_EQ(Keys()->count(), 0);
    EXPECT_TRUE(Value()->toPlainText().isEmpty());

    // Four items side by side in four columns, the first chosen.
    const auto items = Method()->findChildren<QRadioButton*>();
    // Stops the test here if the count is off, since the loop below indexes four items.
    ASSERT_EQ(items.size(), 4);
    const char* const methods[] = {"Blowfish", "DES", "Triple DES", "Rijndael"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->text(), methods[i]);
        EXPECT_EQ(items[i]->isChecked(), i == 0);
        if (i > 0) {
            EXPECT_EQ(items[i]->y(), items[0]->y());
            // x + width - 1 is the last pixel column of the item before, so two items may touch
            // but not overlap.
            EXPECT_GT(items[i]->x(), items[i - 1]->x() + items[i - 1]->width() - 1);
        }
    }

    EXPECT_EQ(MenuItem("Newsafeitem1")->text(), "New...");
    EXPECT_EQ(MenuItem("Removesafeitem1")->text(), "Delete");
}

TEST_F(SafePageTest, ItemRowsAreThirteenHighAndTheMenuPopsUpOnTheList)
{
    NewSafe(SafePath(), "pw");
    AddItem("one");
    AddItem("two");
    EXPECT_EQ(Keys()->visualItemRect(Keys()->item(0)).height(), 13);
    EXPECT_EQ(Keys()->visualItemRect(Keys()->item(1)).top(), 13);

    auto* menu = Control<QMenu>("safe_menu");
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(10, 5),
                              Keys()->viewport()->mapToGlobal(QPoint(10, 5)));
    // sendEvent returns once the event is handled, so the menu must already be up on the next
    // line. It also has to be shown without blocking, or the test would hang here.
    QApplication::sendEvent(Keys()->viewport(), &request);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

// From the password row Tab walks the page's controls, the method group as
// one stop, and then goes on to the page control.
TEST_F(SafePageInWindow, TabWalksThePageInItsOrder)
{
    // Qt gives keyboard focus to a widget only in the active window; without this focusWidget()
    // would be null.
    QApplication::setActiveWindow(top.get());
    // Focus lands on a single radio button or on the tab bar, so those two are reported under the
    // name of the stop they stand for.
    const auto focusName = [] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QString("<none>");
        if (qobject_cast<QRadioButton*>(focus))
            return focus->parentWidget()->objectName();
        if (qobject_cast<QTabBar*>(focus))
            return QString("pages");
        return focus->objectName();
    };
    const QStringList order{"safe_password", "btn_change_safe_password",
                            "btn_new_safe",  "btn_safe",
                            "safe_keys",     "safe_value",
                            "safe_method",   "pages"};
    password->setFocus();
    QStringList seen{focusName()};
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen << focusName();
    }
    EXPECT_EQ(seen, order);

    // With a safe open the filter comes before the list.
    DialogSeam::QueueFileName(SafePath());
    // The click below asks for the password a second time, so the answer has to be waiting before
    // it.
    DialogSeam::QueueInput("pw");
    TypePassword("pw");
    Click("btn_new_safe");
    Button("btn_safe")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(), "safe_filter");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focusName(), "safe_keys");
}
