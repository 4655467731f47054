#include "window/ScreenLock.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

#include <windows.h>
#include <wtsapi32.h>

namespace sealwick {

namespace {

// WM_WTSSESSION_CHANGE with WTS_SESSION_LOCK comes to a window registered
// for the session's notifications.
class TSessionLockWatch : public QObject, public QAbstractNativeEventFilter {
public:
    TSessionLockWatch(QWidget* window, std::function<void()> locked) : QObject(window), locked_(std::move(locked))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Once the loop runs, when the window has its system window: asking
        // for it now would make it before the window is placed.
        QTimer::singleShot(0, this, [this, window] {
            hwnd_ = reinterpret_cast<HWND>(window->winId());
            registered_ = WTSRegisterSessionNotification(hwnd_, NOTIFY_FOR_THIS_SESSION) != FALSE;
        });
    }
    ~TSessionLockWatch() override
    {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (registered_)
            WTSUnRegisterSessionNotification(hwnd_);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_WTSSESSION_CHANGE && msg->wParam == WTS_SESSION_LOCK)
            locked_();
        return false;
    }

private:
    HWND hwnd_ = nullptr;
    bool registered_ = false;
    std::function<void()> locked_;
};

}  // namespace

void WatchScreenLock(QWidget* window, std::function<void()> locked)
{
    new TSessionLockWatch(window, std::move(locked));
}

}  // namespace sealwick
