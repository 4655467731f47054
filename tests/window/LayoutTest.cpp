// The window's frame and controls: sizes and places, password edits, focus
// order, method groups and splitters.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>

#include "WindowFixture.h"
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "window/widgets/Colours.h"
#include "window/widgets/HeaderPanel.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

using namespace sealwick;

// Checks the main window by driving it with synthesized keys, clicks and mouse drags, then reading
// back geometry, focus, text and chosen items. The fixture's helpers turn positions, focus and
// drags into values that tables of expected results can be compared with. A page must be made
// current before its controls are measured or given focus, and the window must be active before
// focus can be followed. The Rijndael test with a key set stands outside the fixture because it
// has to change the environment before a window is built.
class LayoutTest : public WindowTest {
protected:
    // `widget`'s rectangle within the usable area of page `page` (0 to 3).
    QRect InArea(const QWidget* widget, int page) const
    {
        // mapTo needs the area to be an ancestor of the widget, so `page` must be the page the
        // widget really stands on.
        return {widget->mapTo(form->Area(page), QPoint(0, 0)), widget->size()};
    }

    // The objectName of the focus widget (a radio item counts as its group).
    static QString FocusName()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return QStringLiteral("<none>");
        // Which item holds the focus depends on the chosen method, so the parent's name is given;
        // this relies on the items being direct children of their group.
        if (qobject_cast<QRadioButton*>(focus))
            return focus->parentWidget()->objectName();
        if (qobject_cast<QTabBar*>(focus))
            return QStringLiteral("pages");
        return focus->objectName();
    }

    // Drags `splitter` by `dx` with the left button held, through events.
    static void Drag(TSplitter* splitter, int dx, bool release = true)
    {
        // In the splitter's own coordinates: it is 3 pixels wide, so x = 1 is its middle column.
        const QPointF start(1, 10);
        // sendEvent delivers at once, so the columns can be read as soon as Drag returns.
        // `buttons` is the state after the event, which is why the release passes NoButton.
        auto send = [splitter](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, splitter->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(splitter, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
        if (release)
            send(QEvent::MouseButtonRelease, start + QPointF(dx, 0), Qt::NoButton);
    }
};

TEST_F(LayoutTest, WindowIsFixedSizeWithoutMaximiseAndTabsOnTheRight)
{
    EXPECT_EQ(form->size(), QSize(930, 491));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Sealwick"));
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    QTabBar* tabs = form->pages->TabBar();
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedEast);
    const QStringList titles{QStringLiteral("Basic Encryption"), QStringLiteral("Basic Decryption"),
                             QStringLiteral("File Cryptography"), QStringLiteral("My Safe")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i), titles[i]);
        EXPECT_EQ(form->Area(i)->size(), QSize(883, 463));
        // With the tabs on the right side they run downwards, so each top must lie below the one
        // before; tab 0 has none before it.
        if (i > 0) {
            EXPECT_GT(tabs->tabRect(i).top(), tabs->tabRect(i - 1).top());
        }
    }
    // In a window 930 wide this leaves the tab bar at most the last 27 pixels.
    EXPECT_GE(tabs->mapTo(form.get(), QPoint(0, 0)).x(), 903);
    EXPECT_EQ(form->pages->CurrentIndex(), 0);
}

TEST_F(LayoutTest, KeyControlsStandWhereTheLayoutPutsThem)
{
    const struct {
        QWidget* widget;
        int page;
        QRect where;
    } cases[] = {
        {form->encrypt_page->password, 0, {64, 80, 121, 18}},
        {form->decrypt_page->password, 1, {64, 80, 121, 18}},
        {form->file_page->password, 2, {64, 80, 121, 18}},
        {form->safe_page->password, 3, {64, 80, 121, 18}},
        {form->encrypt_page->method, 0, {0, 130, 104, 333}},
        {form->encrypt_page->message, 0, {109, 163, 407, 295}},
        {form->encrypt_page->encrypted, 0, {524, 163, 359, 300}},
        {form->encrypt_page->splitter, 0, {521, 130, 3, 333}},
        {form->decrypt_page->encrypted, 1, {109, 163, 407, 295}},
        {form->decrypt_page->message, 1, {524, 163, 359, 300}},
        {form->file_page->file_name, 2, {64, 112, 721, 19}},
        {form->file_page->select_button, 2, {800, 106, 75, 25}},
        {form->file_page->decrypt_button, 2, {0, 168, 78, 25}},
        {form->file_page->encrypt_button, 2, {90, 168, 78, 25}},
        {form->file_page->method, 2, {0, 256, 104, 207}},
    };
    for (const auto& c : cases) {
        form->pages->SetCurrentIndex(c.page);  // a page is laid out when first shown
        EXPECT_EQ(InArea(c.widget, c.page), c.where) << c.widget->objectName().toStdString();
    }
    // The strip buttons at their places within their strips.
    EXPECT_EQ(InArea(form->encrypt_page->save_button, 0).topLeft().x(), 524 + 264);
    EXPECT_EQ(InArea(form->decrypt_page->load_button, 1).topLeft().x(), 109 + 328);
}

TEST_F(LayoutTest, PasswordEditsTakeEightCharactersShownAsOneSymbol)
{
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{form->encrypt_page->password, form->decrypt_page->password,
                                                             form->file_page->password, form->safe_page->password}) {
        Type(edit, QStringLiteral("abcdefghij"));
        EXPECT_EQ(edit->text(), QStringLiteral("abcdefgh")) << edit->objectName().toStdString();
        EXPECT_EQ(edit->displayText(), QString(8, QChar(TPasswordEdit::kSymbol)));
        // Said beside the edit, not in a box that would take the next keys.
        EXPECT_EQ(edit->accessibleDescription(), QString(kPasswordTooLong));
    }
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// The eye (or Ctrl+H) shows the password as typed and hides it again; it
// hides also when the focus leaves, and a shown password is still copied
// to no clipboard.
TEST_F(LayoutTest, ThePasswordShowsOnlyWhileTheEyeIsOn)
{
    QApplication::setActiveWindow(form.get());
    TPasswordEdit* edit = form->file_page->password;
    Type(edit, QStringLiteral("s3cret"));
    const QString dots(6, QChar(TPasswordEdit::kSymbol));
    EXPECT_EQ(edit->displayText(), dots);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(edit->displayText(), QStringLiteral("s3cret"));
    EXPECT_TRUE(edit->ShowAction()->isChecked());

    QApplication::clipboard()->setText(QStringLiteral("before"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(edit->text(), QStringLiteral("s3cret"));

    edit->ShowAction()->trigger();
    EXPECT_EQ(edit->displayText(), dots);
    edit->ShowAction()->trigger();
    EXPECT_EQ(edit->displayText(), QStringLiteral("s3cret"));
    form->file_page->file_name->setFocus();
    EXPECT_EQ(edit->displayText(), dots) << "hidden when the focus leaves";
    QApplication::clipboard()->clear();
}

// A paste that would make the password longer than 8 characters is refused
// whole: cut to 8, it would be another password than the one copied.
TEST_F(LayoutTest, PastingTooLongAPasswordChangesNothing)
{
    TPasswordEdit* edit = form->file_page->password;
    const struct {
        QString before, pasted, after;
        bool selectAll, refused;
    } cases[] = {
        {QString(), QStringLiteral("123456789"), QString(), false, true},
        {QStringLiteral("abcd"), QStringLiteral("12345"), QStringLiteral("abcd"), false, true},
        {QStringLiteral("abcd"), QStringLiteral("1234"), QStringLiteral("abcd1234"), false, false},
        {QStringLiteral("abcdefgh"), QStringLiteral("12345678"), QStringLiteral("12345678"), true, false},
    };
    for (const auto& c : cases) {
        edit->setText(c.before);
        edit->setAccessibleDescription(QString());
        if (c.selectAll)
            edit->selectAll();
        QApplication::clipboard()->setText(c.pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), c.after) << c.pasted.toStdString();
        EXPECT_EQ(edit->accessibleDescription(), c.refused ? QString(kPasswordTooLong) : QString());
    }
    QApplication::clipboard()->clear();
}

// A method group is one stop; after a page's last control comes the page
// control, then the page again.
TEST_F(LayoutTest, TabWalksEachPageInItsOrder)
{
    QApplication::setActiveWindow(form.get());
    const struct {
        int page;
        QStringList order;
    } cases[] = {
        {0,
         {QStringLiteral("basic_password"), QStringLiteral("basic_unenc"), QStringLiteral("btn_save_basic_enc_message"),
          QStringLiteral("basic_enc"), QStringLiteral("basic_method"), QStringLiteral("pages")}},
        {1,
         {QStringLiteral("basic2_password"), QStringLiteral("basic2_enc"), QStringLiteral("basic2_btn_load"),
          QStringLiteral("basic2_unenc"), QStringLiteral("basic2_method"), QStringLiteral("pages")}},
        {2,
         // As the page reads, top to bottom and left to right.
         {QStringLiteral("file_password"), QStringLiteral("file_name"), QStringLiteral("btn_select_file"),
          QStringLiteral("btn_file_decrypt"), QStringLiteral("btn_file_encrypt"), QStringLiteral("btn_file_to_age"),
          QStringLiteral("file_encryption_method"), QStringLiteral("pages")}},
    };
    for (const auto& c : cases) {
        form->pages->SetCurrentIndex(c.page);
        form->findChild<QWidget*>(c.order.front())->setFocus();
        QStringList seen{FocusName()};
        for (qsizetype i = 1; i < c.order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << FocusName();
        }
        EXPECT_EQ(seen, c.order);
    }
}

// In a memo Enter is a new line and Tab goes on to the next control.
TEST_F(LayoutTest, MemoTakesEnterAndPassesTab)
{
    QApplication::setActiveWindow(form.get());
    form->encrypt_page->message->setFocus();
    Type(form->encrypt_page->message, QStringLiteral("a\nb"));
    QTest::keyClick(form->encrypt_page->message, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(form->encrypt_page->message, Qt::Key_Tab);
    EXPECT_EQ(form->encrypt_page->message->Text(), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(FocusName(), QStringLiteral("btn_save_basic_enc_message"));
}

// Enter and keypad Enter press the focused button, on every page, as Space
// does; with the focus elsewhere they press none, for no button is a default
// button.
TEST_F(LayoutTest, EnterPressesTheFocusedButtonAndNoOther)
{
    QApplication::setActiveWindow(form.get());
    QStringList pressed;
    for (QPushButton* button : form->findChildren<QPushButton*>())
        QObject::connect(button, &QPushButton::clicked, form.get(),
                         [&pressed, button] { pressed << button->objectName(); });
    auto press = [this](QWidget* widget) {
        ShowPageOf(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Return);
        QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
    };

    QStringList buttons{QStringLiteral("btn_save_basic_enc_message"),
                        QStringLiteral("basic2_btn_load"),
                        QStringLiteral("btn_file_encrypt"),
                        QStringLiteral("btn_file_decrypt"),
                        QStringLiteral("btn_file_to_age"),
                        QStringLiteral("btn_select_file"),
                        QStringLiteral("btn_new_safe")};
    for (const QString& name : buttons) {
        auto* button = form->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        pressed.clear();
        press(button);
        EXPECT_EQ(pressed, (QStringList{name, name}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 10000));
    }

    pressed.clear();
    for (QWidget* widget : std::initializer_list<QWidget*>{form->encrypt_page->password, form->decrypt_page->password,
                                                           form->file_page->password, form->safe_page->password,
                                                           form->file_page->file_name, form->encrypt_page->encrypted,
                                                           form->file_page->method->Item(0)})
        press(widget);
    EXPECT_EQ(pressed, QStringList()) << "no button is a default button";
    TakeMessages();
}

// A memo sets only its font's strategy; the rest is the window's font.
TEST_F(LayoutTest, MemosShowTheWindowFont)
{
    for (TMemo* memo : {form->encrypt_page->message, form->encrypt_page->encrypted, form->decrypt_page->encrypted,
                        form->decrypt_page->message}) {
        EXPECT_EQ(memo->font().family(), form->font().family()) << memo->objectName().toStdString();
        EXPECT_EQ(memo->font().pointSize(), 8);
    }
}

TEST_F(LayoutTest, ReadOnlyMemoCanBeSelectedAndCopied)
{
    Type(form->decrypt_page->encrypted, QStringLiteral("copy me"));  // no password: shown as it is
    form->decrypt_page->message->setFocus();
    QTest::keyClick(form->decrypt_page->message, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->decrypt_page->message, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copy me"));
    Type(form->decrypt_page->message, QStringLiteral("x"));
    EXPECT_EQ(form->decrypt_page->message->Text(), QStringLiteral("copy me"));
}

TEST_F(LayoutTest, MethodGroupsAreIndependentAndArrowKeysChoose)
{
    Click(form->encrypt_page->method->Item(2));
    EXPECT_EQ(form->encrypt_page->method->ItemIndex(), 2);
    EXPECT_EQ(form->decrypt_page->method->ItemIndex(), 0);
    EXPECT_EQ(form->file_page->method->ItemIndex(), 0);
    form->encrypt_page->method->Item(2)->setFocus();
    QTest::keyClick(form->encrypt_page->method->Item(2), Qt::Key_Down);
    EXPECT_EQ(form->encrypt_page->method->ItemIndex(), 3);
}

TEST_F(LayoutTest, SplitterKeepsThirtyPixelsOnTheRightAndClosesTheLeftColumn)
{
    TMessagePanel* panel = qobject_cast<TMessagePanel*>(form->encrypt_page->splitter->parentWidget());
    ASSERT_NE(panel, nullptr);
    TTextColumn* left = panel->Left();
    TTextColumn* right = panel->Right();

    // The columns change only on release; meanwhile a line marks the place.
    Drag(form->encrypt_page->splitter, 100, false);
    EXPECT_EQ(left->width(), 417);
    const QWidget* line = nullptr;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != form->encrypt_page->splitter && child->isVisible() && child->x() == 104 + 517)
            line = child;
    EXPECT_NE(line, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(101, 10),
                        form->encrypt_page->splitter->mapToGlobal(QPointF(101, 10)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form->encrypt_page->splitter, &release);
    EXPECT_EQ(left->width(), 517);

    Drag(form->encrypt_page->splitter, 1000);
    EXPECT_EQ(right->width(), 30);

    const struct {
        int leftWidth;  // dragged to
        int shown;
    } cases[] = {{31, 31}, {30, 0}, {5, 0}};
    for (const auto& c : cases) {
        Drag(form->encrypt_page->splitter, 200);  // away from the edge first
        Drag(form->encrypt_page->splitter, c.leftWidth - left->width());
        EXPECT_EQ(left->isVisible() ? left->width() : 0, c.shown) << c.leftWidth;
        EXPECT_EQ(right->x() + right->width(), 883 - 0);
    }
}

// While the key is not set, every page (the safe page too) says in its
// method group that Rijndael does not use the password, whenever Rijndael
// is the chosen method, and in the item's tooltip. No item moves when the
// warning comes, and none is covered.
TEST_F(LayoutTest, RijndaelWarningShowsOnEveryPageWhileItIsChosenAndNoKeyIsSet)
{
    // A click on the item's round mark (the safe page's items are wider
    // than their texts).
    const auto ChooseItem = [](TRadioGroup* group, int item) {
        QTest::mouseClick(group->Item(item), Qt::LeftButton, {}, QPoint(6, group->Item(item)->height() / 2));
    };
    if (qEnvironmentVariableIsSet("SEALWICK_RIJNDAEL_KEY"))
        GTEST_SKIP() << "the key is set in this environment";
    auto* safeMethod = form->findChild<TRadioGroup*>(QStringLiteral("safe_method"));
    ASSERT_NE(safeMethod, nullptr);
    for (TRadioGroup* group :
         {form->encrypt_page->method, form->decrypt_page->method, form->file_page->method, safeMethod}) {
        SCOPED_TRACE(group->objectName().toStdString());
        ShowPageOf(group);
        EXPECT_TRUE(group->Item(3)->toolTip().contains(QStringLiteral("does not use the password")));
        EXPECT_TRUE(group->Item(0)->toolTip().startsWith(QStringLiteral("Weak:")));
        EXPECT_EQ(group->Item(3)->text(), QStringLiteral("Rijndael"));
        auto* warning = group->findChild<QLabel*>(group->objectName() + QStringLiteral("_warning"));
        ASSERT_NE(warning, nullptr);
        EXPECT_FALSE(warning->isVisible());

        std::vector<QRect> places;
        for (int i = 0; i < group->Count(); ++i)
            places.push_back(group->Item(i)->geometry());
        ChooseItem(group, index_of(TMethod::Rijndael));
        EXPECT_TRUE(warning->isVisible());
        EXPECT_TRUE(warning->text().contains(QStringLiteral("does not use the password")));
        EXPECT_TRUE(group->rect().contains(warning->geometry()));
        EXPECT_GE(warning->height(), warning->heightForWidth(warning->width()));  // not cut off
        for (int i = 0; i < group->Count(); ++i) {
            EXPECT_EQ(group->Item(i)->geometry(), places[static_cast<std::size_t>(i)]);
            EXPECT_FALSE(group->Item(i)->geometry().intersects(warning->geometry())) << i;
        }
        ChooseItem(group, index_of(TMethod::DES));
        EXPECT_FALSE(warning->isVisible());
    }
    EXPECT_TRUE(TakeMessages().isEmpty());
}

// With the key set, no warning: Rijndael then uses that key.
TEST(RijndaelWarningTest, NoWarningWhileAKeyIsSet)
{
    const QByteArray before = qgetenv("SEALWICK_RIJNDAEL_KEY");
    qputenv("SEALWICK_RIJNDAEL_KEY", QByteArray(32, '1'));
    DialogSeam::Begin();
    {
        TMainWindow window;
        qunsetenv("SEALWICK_RIJNDAEL_KEY");
        window.encrypt_page->method->SetItemIndex(index_of(TMethod::Rijndael));
        EXPECT_EQ(window.findChildren<QLabel*>(QRegularExpression(QStringLiteral("_warning$"))).size(), 0);
        // Its tooltip says what it is then, not that it ignores the password.
        const QString tip = window.encrypt_page->method->Item(index_of(TMethod::Rijndael))->toolTip();
        EXPECT_FALSE(tip.contains(QStringLiteral("does not use the password"))) << tip.toStdString();
        EXPECT_TRUE(tip.startsWith(QStringLiteral("AES under the key"))) << tip.toStdString();
    }
    DialogSeam::End();
    if (!before.isNull())
        qputenv("SEALWICK_RIJNDAEL_KEY", before);
}

TEST_F(LayoutTest, ClosingTheWindowHidesIt)
{
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LayoutTest, ControlTabChangesPagesFromInsideTheControls)
{
    QApplication::setActiveWindow(form.get());
    form->encrypt_page->message->setFocus();
    QTest::keyClick(form->encrypt_page->message, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->pages->CurrentIndex(), 1);
    form->decrypt_page->password->setFocus();
    QTest::keyClick(form->decrypt_page->password, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->pages->CurrentIndex(), 0);
    EXPECT_EQ(form->encrypt_page->message->Text(), QString());
    TakeMessages();
}

// An open safe is saved on the way out; when that fails the error is told
// and the user chooses: here Cancel, and the window stays open, so nothing
// is lost.
TEST_F(LayoutTest, WindowStaysOpenWhenSavingTheOpenSafeFails)
{
    // The safe's file belongs in this folder, which does not exist yet; that is what makes saving
    // fail.
    const QString folder = OpenSafeThatCannotBeSaved();

    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(TakeMessages().isEmpty());
    // The failure comes as a single question and not as a message. The count is asserted because
    // the lines below read the first entry.
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    EXPECT_TRUE(DialogSeam::Questions()[0].text.startsWith(QString(kCannotCreateFile)))
        << DialogSeam::Questions()[0].text.toStdString();
    EXPECT_EQ(DialogSeam::Questions()[0].buttons.back(), QStringLiteral("Cancel"));

    // With the folder made, the cause is gone: the same close now succeeds, and the file shows
    // that the safe was written on the way out.
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/new.sfe")));
}

// A screen smaller than the window (a high scale on a small screen) gets a
// window it can hold, whose pages scroll to whatever has the focus; a
// screen that holds it changes nothing but its place.
TEST_F(LayoutTest, ASmallScreenScrollsThePagesAndALargeOneChangesNothing)
{
    form->FitInto(QRect(0, 0, 1920, 1080));
    EXPECT_EQ(form->size(), QSize(930, 491));
    EXPECT_EQ(form->findChild<QScrollArea*>(), nullptr);
    EXPECT_EQ(form->pages->parentWidget(), form.get());

    form->FitInto(QRect(0, 0, 640, 512));
    EXPECT_LE(form->width(), 640);
    EXPECT_LE(form->height(), 512 - 30);
    EXPECT_GE(form->x(), 0);
    EXPECT_GE(form->y(), 0);
    auto* scroll = form->findChild<QScrollArea*>(QStringLiteral("form_scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(form->pages->size(), QSize(930, 491)) << "the pages keep their size and places";
    QApplication::setActiveWindow(form.get());
    form->pages->SetCurrentIndex(2);
    QPushButton* far = form->file_page->select_button;  // at the right edge
    far->setFocus();
    QApplication::processEvents();
    const QRect shown(far->mapTo(scroll->viewport(), QPoint(0, 0)), far->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "scrolled to the focus";
}

// Under a dark palette the header and the red notes keep a contrast of at
// least 4.5:1; under the light one the red is the one it always was.
TEST_F(LayoutTest, HeaderAndNotesReadUnderADarkPalette)
{
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto& [role, colour] : {std::pair{QPalette::Window, QColor(0x30, 0x30, 0x30)},
                                       {QPalette::WindowText, QColor(0xee, 0xee, 0xee)},
                                       {QPalette::Base, QColor(0x20, 0x20, 0x20)},
                                       {QPalette::Text, QColor(0xee, 0xee, 0xee)}})
        dark.setColor(role, colour);
    const auto noteColours = [](const TMainWindow& window) {
        const QLabel* note = window.findChild<QLabel*>(QStringLiteral("basic2_error"));
        return std::pair{note->palette().color(QPalette::WindowText), note->palette().color(QPalette::Window)};
    };
    EXPECT_EQ(noteColours(*form).first, QColor(0xb0, 0x00, 0x00));

    QApplication::setPalette(dark);
    {
        TMainWindow window;
        const auto [red, behind] = noteColours(window);
        EXPECT_GE(ContrastRatio(red, behind), 4.5) << red.name().toStdString();
        for (const THeaderPanel* header : window.findChildren<THeaderPanel*>()) {
            const QPalette colours = header->palette();
            EXPECT_GE(ContrastRatio(colours.color(QPalette::WindowText), colours.color(QPalette::Window)), 4.5);
            EXPECT_EQ(colours.color(QPalette::Window), QColor(0x20, 0x20, 0x20)) << "dark, as a text field is";
        }
    }
    QApplication::setPalette(before);
}
