// The thread pool's count of cores on POSIX systems.
#include <sched.h>

#include <thread>

#include "platform/System.h"

namespace sealwick {

namespace sys {

unsigned UsableCores()
{
    // Pinned to fewer cores (taskset, a container's set of CPUs), more
    // threads than those would only take turns. The set is Linux's
    // (sched_getaffinity); other systems count the machine's cores.
#if defined(CPU_COUNT)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace sys

}  // namespace sealwick
