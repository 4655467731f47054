// The desktop's screen lock, as the window learns of it: on Linux the
// screen saver's ActiveChanged signal on the session bus (freedesktop's, as
// KDE, Xfce and others send it, and GNOME's); on Windows the session's lock
// notification. Where neither is to be had, nothing is ever reported.
#pragma once

#include <functional>

class QWidget;

namespace sealwick {

// Calls `locked` on the window's thread each time the screen locks, for as
// long as `window` lives.
void WatchScreenLock(QWidget* window, std::function<void()> locked);

}  // namespace sealwick
