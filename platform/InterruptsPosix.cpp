#include <atomic>
#include <csignal>

#include "platform/Interrupts.h"

namespace sealwick {

namespace {

// Set by the handler on whichever thread takes the signal and read by the
// worker threads: a volatile sig_atomic_t is safe only within one thread,
// a lock-free atomic also between threads and in a handler.
std::atomic<int> gInterrupt{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction gPreviousInt;
struct sigaction gPreviousTerm;

extern "C" void NoteInterrupt(int signal)
{
    gInterrupt.store(signal);
}

}  // namespace

void CatchInterrupts()
{
    // The zeroed flags leave out SA_RESTART, so a blocking call can end with EINTR.
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, nullptr, &gPreviousInt);
    ::sigaction(SIGTERM, nullptr, &gPreviousTerm);
    if (gPreviousInt.sa_handler != SIG_IGN)
        ::sigaction(SIGINT, &action, nullptr);
    if (gPreviousTerm.sa_handler != SIG_IGN)
        ::sigaction(SIGTERM, &action, nullptr);
}

void RestoreInterrupts()
{
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

bool Interrupted()
{
    return gInterrupt.load() != 0;
}

void EndIfInterrupted()
{
    if (const int signal = gInterrupt.load(); signal != 0)
        std::raise(signal);
}

}  // namespace sealwick
