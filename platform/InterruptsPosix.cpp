/*
 * Keeps the number of the latest caught signal in a flag and raises that signal again on request.
 * RestoreInterrupts has to run before EndIfInterrupted: with the handler still in place, the raise
 * would only be noted again and the program would go on.
 */
#include <csignal>

#include "platform/Interrupts.h"

namespace sealwick {

namespace {

volatile std::sig_atomic_t gInterrupt = 0;
struct sigaction gPreviousInt;
struct sigaction gPreviousTerm;

extern "C" void NoteInterrupt(int signal)
{
    gInterrupt = signal;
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
    return gInterrupt != 0;
}

void EndIfInterrupted()
{
    if (gInterrupt != 0)
        std::raise(gInterrupt);
}

}  // namespace sealwick
