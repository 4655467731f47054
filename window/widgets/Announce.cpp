/*
 * Runs the hook, when one is set, before raising the accessible alert, both on the calling thread.
 */
#include "window/widgets/Announce.h"

#include <QAccessible>

#include <utility>

namespace sealwick {

namespace {

std::function<void(QObject*)>& Hook()
{
    // Built on first use, so it can be set even during static initialisation.
    static std::function<void(QObject*)> hook;
    return hook;
}

}  // namespace

void Announce(QObject* object)
{
    if (Hook())
        Hook()(object);
    QAccessibleEvent alert(object, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void SetAnnounceHook(std::function<void(QObject*)> hook)
{
    Hook() = std::move(hook);
}

}  // namespace sealwick
