// The desktop's screen lock closes the open safe: the screen saver's
// ActiveChanged signal, sent on a session bus of the test's own.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "ShownText.h"
#include "WindowFixture.h"
#include "window/widgets/PasswordEdit.h"

namespace {

// The test talks to a bus daemon of its own. Its address goes into the environment before the
// window is built, so that the window and the test's signal meet on the same bus.
class ScreenLockTest : public WindowTest {
protected:
    void SetUp() override
    {
        // A skip returns before WindowTest::SetUp, yet gtest still runs TearDown, then with no
        // window and no daemon started.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // With --nofork the daemon stays the process that bus_ started, so kill() reaches it.
        // --print-address makes it write its address as one line, read below.
        bus_.start(daemon,
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(bus_.waitForReadyRead(5000));
        const QByteArray address = bus_.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // Qt connects the session bus once per process and keeps that connection, so an address
        // set after the first lookup has no effect.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "the session bus was looked up before this test (run it on its own)";
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        // The window goes first, while the daemon it may be connected to still runs.
        WindowTest::TearDown();
        bus_.kill();
        bus_.waitForFinished();
    }

    QProcess bus_;
};

}  // namespace

TEST_F(ScreenLockTest, TheScreenSaverTurningOnClosesTheOpenSafe)
{
    form->pages->SetCurrentIndex(3);
    Type(form->safe_page->password, QStringLiteral("pw"));
    DialogSeam::QueueFileName(Path(QStringLiteral("a.sfe")));
    // Both answers must be queued before the click, because the dialogs take them while the click
    // is being handled.
    DialogSeam::QueueInput(QStringLiteral("pw"));
    auto* open = form->findChild<QPushButton*>(QStringLiteral("btn_safe"));
    Click(form->findChild<QPushButton*>(QStringLiteral("btn_new_safe")));
    ASSERT_EQ(Shown(open->text()), QStringLiteral("Close"));

    // ASSERT_TRUE returns from the lambda alone, so after a failed send the test goes on to its
    // own checks.
    const auto send = [](bool active) {
        QDBusMessage signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
        signal << active;
        ASSERT_TRUE(QDBusConnection::sessionBus().send(signal));
    };
    send(false);  // the screen saver going off closes nothing
    // No change is expected here, so there is nothing to poll for. The wait runs the event loop
    // long enough for the signal to arrive.
    QTest::qWait(200);
    EXPECT_EQ(Shown(open->text()), QStringLiteral("Close"));
    send(true);
    // Polls with events running and ends as soon as the caption changes; 5000 ms is just the
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([open] { return Shown(open->text()) != QStringLiteral("Close"); }, 5000));
    EXPECT_TRUE(form->safe_page->password->text().isEmpty());
    EXPECT_TRUE(TakeMessages().isEmpty());
}
