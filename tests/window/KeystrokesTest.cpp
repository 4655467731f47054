// Keys typed at speed, with the real dialogs: each key comes in through the
// window system at its own moment, as a keyboard sends it, whatever the
// window is doing. A modal box that opened meanwhile would block the window,
// and the keys that come while it is up would be lost.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/pages/DecryptPage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

namespace {

constexpr int kKeyGapMs = 15;

// Sends `text` to `window` one key every kKeyGapMs from now on.
void TypeAtSpeed(QWindow* window, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        QTimer::singleShot(static_cast<int>(kKeyGapMs * (i + 1)), window,
                           [window, key = text[i].toLatin1()] { QTest::keyClick(window, key); });
}

}  // namespace

class KeystrokesTest : public testing::Test {
protected:
    void SetUp() override
    {
        DialogSeam::End();
        form = std::make_unique<TMainWindow>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
    }
    // Types `text` into `edit` and waits until every key was sent; a box
    // that opened is counted and closed, as a user would close it at last.
    void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        bool sent = false;
        TypeAtSpeed(form->windowHandle(), text);
        QTimer::singleShot(static_cast<int>(kKeyGapMs * (text.size() + 2)), form.get(), [&sent] { sent = true; });
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this, &sent] {
            if (!sent)
                return;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++boxes;
                modal->close();
            }
        });
        closer.start(5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent && !QApplication::activeModalWidget(); }, 10000));
    }

    std::unique_ptr<TMainWindow> form;
    int boxes = 0;
};

// "secret" typed into the password box of page 2 while the encrypted text is
// empty (and then while it is malformed): all six keys arrive, no box.
TEST_F(KeystrokesTest, EveryKeyTypedIntoPageTwoArrives)
{
    form->pages->SetCurrentIndex(1);
    Type(form->decrypt_page->password, QStringLiteral("secret"));
    EXPECT_EQ(form->decrypt_page->password->text(), QStringLiteral("secret"));
    EXPECT_EQ(boxes, 0);

    Type(form->decrypt_page->encrypted, QStringLiteral("U2FsdGVkX1"));
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), QStringLiteral("U2FsdGVkX1"));
    EXPECT_EQ(boxes, 0);
}
