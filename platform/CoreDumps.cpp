/*
 * Applies two independent process settings on Linux; elsewhere it only reports success.
 */
#include "platform/CoreDumps.h"

#if defined(__linux__)
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

bool disable_core_dumps() noexcept
{
#if defined(__linux__)
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
    // Tried even if the limit was refused.
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return limited && undumpable;
#else
    return true;
#endif
}
