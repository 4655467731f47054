// Interrupts on Windows are console control events: Ctrl+C and Ctrl+Break
// are noted by a handler (which runs on a thread of its own), and closing
// the console waits a little for the work to clean up, since the system
// ends the program once the handler returns.
#include <windows.h>

#include <atomic>

#include "platform/Interrupts.h"

namespace sealwick {

namespace {

std::atomic<bool> gInterrupted{false};
std::atomic<bool> gCatching{false};

BOOL WINAPI noteInterrupt(DWORD event)
{
    if (!gCatching.load())
        return FALSE;
    gInterrupted.store(true);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system allows some seconds before it ends the program.
        for (int i = 0; i < 40 && gCatching.load(); ++i)
            Sleep(100);
    }
    return TRUE;
}

}  // namespace

// A process started without Ctrl+C (CREATE_NEW_PROCESS_GROUP, or a parent
// that turned it off) does not get the event at all, so it stays ignored.
void CatchInterrupts()
{
    gCatching.store(true);
    SetConsoleCtrlHandler(noteInterrupt, TRUE);
}

void RestoreInterrupts()
{
    SetConsoleCtrlHandler(noteInterrupt, FALSE);
    gCatching.store(false);
}

bool Interrupted()
{
    return gInterrupted.load();
}

void EndIfInterrupted()
{
    if (gInterrupted.load())
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace sealwick
