// Finding items: typing on the list jumps to a name, Ctrl+F filters it.
#include "SafePageFixture.h"

#include <QApplication>
#include <QTest>

namespace {

class FindItems : public SafePageTest {
protected:
    void SetUp() override
    {
        SafePageTest::SetUp();
        NewSafe(SafePath(), "pw");
        for (const char* name : {"alpha", "Beta", "bravo", "charlie", "bob"}) {
            AddItem(name);
            TypeValue(QString(name) + " value");
        }
        Keys()->setFocus();
        SelectItem(0);
        QApplication::setActiveWindow(top.get());
    }
    QLineEdit* Filter() const { return Control<QLineEdit>("safe_filter"); }
    QString Current() const { return Keys()->currentItem() ? Keys()->currentItem()->text() : QString("<none>"); }
    QStringList Shown() const
    {
        QStringList shown;
        for (int row = 0; row < Keys()->count(); ++row)
            if (!Keys()->item(row)->isHidden())
                shown << Keys()->item(row)->text();
        return shown;
    }
    static void Pause() { QTest::qWait(QApplication::keyboardInputInterval() + 100); }
};

}  // namespace

TEST_F(FindItems, TypingOnTheListJumpsToTheNextMatchingName)
{
    struct Step {
        const char* typed;
        bool pauseFirst;
        const char* selected;
    } const steps[] = {
        {"b", true, "Beta"},  // letter case aside
        {"r", false, "bravo"},  // "br" within the interval
        {"b", true, "bob"},  // a new search starts after the current name
        {"b", true, "Beta"},  // and wraps around
        {"bb", true, "bob"},  // one letter again and again steps on
        {"x", true, "bob"},  // nothing found: stays
        {"CH", true, "charlie"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        if (step.pauseFirst)
            Pause();
        QTest::keyClicks(Keys(), step.typed);
        EXPECT_EQ(Current(), step.selected);
        EXPECT_EQ(Value()->toPlainText(), QString(step.selected) + " value") << "the value follows";
    }
}

// In a long list scrolled to its end, the filter's first match comes to the
// top of the list, selected, and nothing matching selects nothing.
TEST_F(FindItems, TheFirstMatchIsSelectedAtTheTopOfTheList)
{
    for (int i = 0; i < 300; ++i)
        AddItem(QString("item %1%2").arg(i, 3, 10, QChar('0')).arg(i % 50 == 7 ? " golf" : ""));
    Keys()->scrollToBottom();
    Filter()->setFocus();
    QTest::keyClicks(Filter(), "golf");
    ASSERT_EQ(Shown().size(), 6);
    EXPECT_EQ(Current(), "item 007 golf");
    EXPECT_EQ(Keys()->visualItemRect(Keys()->currentItem()).top(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Filter()) << "typing goes on in the filter";
    QTest::keyClicks(Filter(), "x");
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Current(), "<none>");
    EXPECT_TRUE(Value()->toPlainText().isEmpty());
}

TEST_F(FindItems, CtrlFFiltersTheListAndTheKeysGoBackToIt)
{
    Value()->setFocus();
    QTest::keyClick(Value(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), Filter());

    QTest::keyClicks(Filter(), "B");
    EXPECT_EQ(Shown(), QStringList({"Beta", "bravo", "bob"}));
    EXPECT_EQ(Current(), "Beta") << "the first match, in place of the hidden alpha";
    EXPECT_EQ(Value()->toPlainText(), "Beta value");
    QTest::keyClicks(Filter(), "o");
    EXPECT_EQ(Shown(), QStringList({"bob"}));
    QTest::keyClick(Filter(), Qt::Key_Backspace);
    QTest::keyClick(Filter(), Qt::Key_Backspace);
    QTest::keyClicks(Filter(), "a");
    EXPECT_EQ(Shown(), QStringList({"alpha", "Beta", "bravo", "charlie"}));

    // Typing on the list finds only what is shown.
    QTest::keyClick(Filter(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Keys());
    EXPECT_EQ(Current(), "alpha") << "the first name shown";
    QTest::keyClicks(Filter(), "r");
    EXPECT_EQ(Shown(), QStringList({"charlie"}));
    EXPECT_EQ(Current(), "charlie");
    QTest::keyClick(Filter(), Qt::Key_Down);
    EXPECT_EQ(Current(), "charlie");
    EXPECT_EQ(Value()->toPlainText(), "charlie value");
    Filter()->setFocus();
    Filter()->clear();
    QTest::keyClicks(Filter(), "o");
    EXPECT_EQ(Shown(), QStringList({"bravo", "bob"}));
    EXPECT_EQ(Current(), "bravo");
    Keys()->setFocus();
    Pause();
    QTest::keyClicks(Keys(), "b");
    EXPECT_EQ(Current(), "bob") << "after bravo, and Beta is hidden";

    // Esc empties the filter, a second Esc goes back to the list.
    Filter()->setFocus();
    QTest::keyClick(Filter(), Qt::Key_Escape);
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(Shown().size(), 5);
    EXPECT_EQ(Current(), "bob");
    QTest::keyClick(Filter(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), Keys());
}

TEST_F(FindItems, ANewNameTheFilterWouldHideIsShownAndTheFilterGoes)
{
    Filter()->setText("b");
    AddItem("delta");
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_EQ(Shown().size(), 6);
    EXPECT_EQ(Current(), "delta");

    Filter()->setText("e");
    AddItem("echo");
    EXPECT_EQ(Filter()->text(), "e") << "a name that matches keeps the filter";
    EXPECT_EQ(Current(), "echo");

    // Closing forgets the filter; with no safe open there is nothing to find.
    Click("btn_safe");
    EXPECT_TRUE(Filter()->text().isEmpty());
    EXPECT_FALSE(Filter()->isEnabled());
    OpenSafe(SafePath(), "pw");
    EXPECT_TRUE(Filter()->isEnabled());
    EXPECT_EQ(Shown().size(), 7);
}

// Items deleted and renamed under a filter: the list goes on filtering the
// names it holds now.
TEST_F(FindItems, DeletingAndRenamingUnderAFilterKeepItRight)
{
    Filter()->setText("b");
    SelectItem(1);  // Beta, the first shown
    ASSERT_EQ(Current(), "Beta");
    DeleteSelected(true);
    EXPECT_EQ(Shown(), QStringList({"bravo", "bob"}));
    SelectItem(1);  // bravo
    DialogSeam::QueueInput("bravissimo");
    MenuItem("Renamesafeitem1")->trigger();
    EXPECT_EQ(Shown(), QStringList({"bob", "bravissimo"}));
    Filter()->setText("bo");
    EXPECT_EQ(Shown(), QStringList({"bob"}));
    Filter()->setText("v");
    EXPECT_EQ(Shown(), QStringList({"bravissimo"}));
    Filter()->clear();
    EXPECT_EQ(Shown(), QStringList({"alpha", "charlie", "bob", "bravissimo"}));
}
