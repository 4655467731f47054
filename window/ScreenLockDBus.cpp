/*
 * Subscribes one object to the screen savers' D-Bus signals and turns each report of activation
 * into a call of the callback.
 */
#include "window/ScreenLock.h"

#include <QDBusConnection>
#include <QObject>
#include <QWidget>

#include <utility>

namespace sealwick {

namespace {

class TScreenSaverWatch : public QObject {
    Q_OBJECT
public:
    TScreenSaverWatch(QObject* parent, std::function<void()> locked) : QObject(parent), locked_(std::move(locked))
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus the object stays but hears nothing.
        if (!bus.isConnected())
            return;
        const struct {
            const char* path;
            const char* interface;
        } sources[] = {
            {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
            {"/ScreenSaver", "org.freedesktop.ScreenSaver"},
            {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
        };
        // The empty service name takes the signal from any sender; a lock reported on two of these
        // paths calls locked_ twice.
        for (const auto& source : sources)
            bus.connect(QString(), QString::fromLatin1(source.path), QString::fromLatin1(source.interface),
                        QStringLiteral("ActiveChanged"), this, SLOT(ActiveChanged(bool)));
    }

public slots:
    void ActiveChanged(bool active)
    {
        // The signal also comes with false, when the screen saver ends.
        if (active)
            locked_();
    }

private:
    std::function<void()> locked_;
};

}  // namespace

void WatchScreenLock(QWidget* window, std::function<void()> locked)
{
    // The window, as parent, deletes the watch, which ends its connections.
    new TScreenSaverWatch(window, std::move(locked));
}

}  // namespace sealwick

#include "ScreenLockDBus.moc"
