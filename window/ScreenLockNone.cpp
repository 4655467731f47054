#include "window/ScreenLock.h"

namespace sealwick {

// No way to learn of the lock here: the idle time still closes the safe.
void WatchScreenLock(QWidget*, std::function<void()>) {}

}  // namespace sealwick
