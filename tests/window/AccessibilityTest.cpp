// What a screen reader and a keyboard user get: a name for every control
// that takes the focus, the window as a frame, Alt+letter mnemonics, alerts
// for the errors and warnings that appear, and the list's menu keys.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <algorithm>

#include <map>
#include <vector>

#include "ShownText.h"
#include "WindowFixture.h"
#include "engine/RijndaelKey.h"
#include "window/widgets/Announce.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace {

class AccessibilityTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        QApplication::setActiveWindow(form.get());
        alerts().clear();
        SetAnnounceHook([](QObject* object) { alerts().push_back(object); });
    }
    void TearDown() override
    {
        SetAnnounceHook({});
        WindowTest::TearDown();
    }

    // Opens a new safe on "My Safe", so that its filter and list take the
    // focus too, with one item.
    void OpenSafe()
    {
        form->pages->SetCurrentIndex(3);
        Type(form->safe_page->password, QStringLiteral("pw"));
        DialogSeam::QueueFileName(Path(QStringLiteral("a.sfe")));
        DialogSeam::QueueInput(QStringLiteral("pw"));
        Click(form->findChild<QPushButton*>(QStringLiteral("btn_new_safe")));
        DialogSeam::QueueInput(QStringLiteral("mail"));
        form->findChild<QAction*>(QStringLiteral("Newsafeitem1"))->trigger();
        ASSERT_TRUE(TakeMessages().isEmpty());
    }

    // The controls of page `page` that Tab can reach.
    std::vector<QWidget*> Focusable(int page) const
    {
        std::vector<QWidget*> found;
        for (QWidget* widget : form->Area(page)->findChildren<QWidget*>())
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(form.get()) &&
                !widget->focusProxy())
                found.push_back(widget);
        return found;
    }

    static QString NameOf(QObject* object)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
        return accessible ? accessible->text(QAccessible::Name) : QString();
    }

    static std::vector<QObject*>& alerts()
    {
        static std::vector<QObject*> seen;
        return seen;
    }
};

}  // namespace

TEST_F(AccessibilityTest, EveryControlThatTakesTheFocusHasAName)
{
    OpenSafe();
    for (int page = 0; page < 4; ++page) {
        form->pages->SetCurrentIndex(page);
        const std::vector<QWidget*> controls = Focusable(page);
        EXPECT_GE(controls.size(), 6u) << "page " << page + 1;
        for (QWidget* control : controls)
            EXPECT_FALSE(NameOf(control).trimmed().isEmpty())
                << "page " << page + 1 << ": " << control->objectName().toStdString() << " ("
                << control->metaObject()->className() << ")";
    }
    EXPECT_FALSE(NameOf(form->pages->TabBar()).isEmpty());
    // The names a reader says are the labels beside the controls.
    EXPECT_EQ(NameOf(form->encrypt_page->password), QStringLiteral("Password:"));
    EXPECT_EQ(NameOf(form->encrypt_page->message), QStringLiteral("Unencrypted Message:"));
    EXPECT_EQ(NameOf(form->file_page->file_name), QStringLiteral("Select file:"));
    EXPECT_EQ(NameOf(form->findChild<QListWidget*>(QStringLiteral("safe_keys"))), QStringLiteral("Safe Contents"));
}

TEST_F(AccessibilityTest, TheWindowIsAFrame)
{
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Sealwick"));
}

// Every button and every label of a control has an Alt+letter, none taken
// twice on one page; the letter moves the focus to its control.
TEST_F(AccessibilityTest, ButtonsAndLabelsHaveTheirOwnMnemonics)
{
    for (int page = 0; page < 4; ++page) {
        std::map<QChar, QString> taken;
        const auto take = [&](const QString& caption, const QString& what) {
            const qsizetype at = caption.indexOf(u'&');
            ASSERT_TRUE(at >= 0 && at + 1 < caption.size()) << what.toStdString() << ": " << caption.toStdString();
            const QChar key = caption[at + 1].toLower();
            EXPECT_FALSE(taken.count(key)) << "page " << page + 1 << ": Alt+" << QString(key).toStdString() << " for "
                                           << taken[key].toStdString() << " and " << what.toStdString();
            taken[key] = what;
        };
        for (QAbstractButton* button : form->Area(page)->findChildren<QPushButton*>())
            take(button->text(), button->objectName());
        for (QLabel* label : form->Area(page)->findChildren<QLabel*>())
            if (label->buddy())
                take(label->text(), label->buddy()->objectName());
        for (TRadioGroup* group : form->Area(page)->findChildren<TRadioGroup*>())
            take(group->title(), group->objectName());
        EXPECT_GE(taken.size(), 4u) << "page " << page + 1;
    }

    form->pages->SetCurrentIndex(2);
    form->file_page->password->setFocus();
    QTest::keyClick(form->file_page->password, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->file_page->file_name);
}

// An error or a warning that appears is told, not only drawn in red.
TEST_F(AccessibilityTest, ErrorsAndWarningsThatAppearAreAlerts)
{
    Type(form->decrypt_page->password, QStringLiteral("pw"));
    Type(form->decrypt_page->encrypted, QStringLiteral("not encrypted!"));
    const QLabel* error = form->findChild<QLabel*>(QStringLiteral("basic2_error"));
    ASSERT_FALSE(error->isHidden());
    EXPECT_NE(std::find(alerts().begin(), alerts().end(), error), alerts().end());
    EXPECT_FALSE(error->accessibleDescription().isEmpty());

    if (rijndael_key_is_set())
        return;  // no warning then
    alerts().clear();
    form->encrypt_page->method->SetItemIndex(index_of(TMethod::Rijndael));
    const QLabel* warning = form->findChild<QLabel*>(QStringLiteral("basic_method_warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_NE(std::find(alerts().begin(), alerts().end(), warning), alerts().end());
}

// Shift+F10 opens the list's menu as the Menu key does; Ctrl+N and Insert
// start "New...".
TEST_F(AccessibilityTest, TheListsMenuAndNewHaveKeys)
{
    OpenSafe();
    auto* list = form->findChild<QListWidget*>(QStringLiteral("safe_keys"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    auto* menu = form->findChild<QMenu*>(QStringLiteral("safe_menu"));
    EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
    menu->close();

    for (const auto& [key, modifiers] : {std::pair{Qt::Key_N, Qt::ControlModifier}, {Qt::Key_Insert, Qt::NoModifier}}) {
        DialogSeam::InputRequests().clear();
        DialogSeam::QueueInput(std::nullopt);
        list->setFocus();
        QTest::keyClick(list, key, modifiers);
        ASSERT_EQ(DialogSeam::InputRequests().size(), 1u) << key;
    }
}
