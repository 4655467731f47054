// The thread pool's count of cores on Windows.
#include <windows.h>

#include <bit>
#include <thread>

#include "platform/System.h"

namespace sealwick {

namespace sys {

unsigned UsableCores()
{
    // The cores of the process's affinity mask (start /affinity, a job
    // object); the mask covers one processor group of up to 64 cores.
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    return std::thread::hardware_concurrency();
}

}  // namespace sys

}  // namespace sealwick
