// Tells a screen reader of something that appeared (an error note, a
// warning, a notice), as it would be told of a box.
#pragma once

#include <functional>

class QObject;

namespace sealwick {

// Sends an accessible alert for `object`.
void Announce(QObject* object);

// Test seam: `hook` sees every object announced (none: no hook). Qt sends
// the alert only while a screen reader listens, which a test cannot see.
void SetAnnounceHook(std::function<void(QObject*)> hook);

}  // namespace sealwick
