/*
 * Keeps one process-wide hook under a mutex; an atomic flag spares FileFault the lock while none
 * is set.
 */
#include "platform/FileFaults.h"

#include <atomic>
#include <mutex>

namespace sealwick {

namespace {
std::mutex hookMutex;
TFileFaultHook hook;
std::atomic<bool> hookSet{false};
}  // namespace

void SetFileFaultHook(TFileFaultHook newHook)
{
    std::lock_guard lock(hookMutex);
    hook = std::move(newHook);
    hookSet = static_cast<bool>(hook);
}

int FileFault(TFileOp op, std::size_t requested, std::size_t* allowed)
{
    if (!hookSet.load(std::memory_order_relaxed))
        return 0;
    // Held while the hook runs, so a hook must not call FileFault or SetFileFaultHook.
    std::lock_guard lock(hookMutex);
    return hook ? hook(op, requested, allowed) : 0;
}

}  // namespace sealwick
