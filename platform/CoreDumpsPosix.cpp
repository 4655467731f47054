/*
 * Lowers the core size limit and, where available, clears the dumpable flag.
 */
#include "platform/CoreDumps.h"

#include <sys/resource.h>
#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>  // Linux
#endif

namespace sealwick {

bool disable_core_dumps() noexcept
{
    // The hard limit is zero too, so an unprivileged process cannot raise it again.
    const rlimit none{0, 0};
    const bool limited = ::setrlimit(RLIMIT_CORE, &none) == 0;
#if defined(PR_SET_DUMPABLE)
    const bool undumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
#else
    const bool undumpable = true;
#endif
    return limited && undumpable;
}

}  // namespace sealwick
