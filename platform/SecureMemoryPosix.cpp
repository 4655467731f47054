// The pages of secrets on POSIX systems: anonymous mappings, mlock, and
// MADV_DONTDUMP (Linux) or MADV_NOCORE (the BSDs) for dumps.
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <cstdint>

#include "platform/System.h"

namespace sealwick {

namespace sys {

std::size_t PageSize()
{
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

void* MapPages(std::size_t bytes)
{
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void UnmapPages(void* pages, std::size_t bytes)
{
    ::munmap(pages, bytes);
}

// On Linux the system call itself: the sanitizers' runtimes replace mlock
// by one that locks nothing and still reports success, so a sanitized build
// would test pages that only claim to be locked.
bool LockPages(void* pages, std::size_t bytes)
{
#if defined(__linux__)
    return ::syscall(SYS_mlock, pages, bytes) == 0;
#else
    return ::mlock(pages, bytes) == 0;
#endif
}

void ExcludeFromDumps(void* pages, std::size_t bytes)
{
#if defined(MADV_DONTDUMP)
    ::madvise(pages, bytes, MADV_DONTDUMP);
#elif defined(MADV_NOCORE)
    ::madvise(pages, bytes, MADV_NOCORE);
#else
    (void)pages;
    (void)bytes;
#endif
}

// The soft limit, which mlock enforces for an unprivileged process; a
// privileged one keeps to it too, so as not to pin more than is asked of
// any other program.
std::size_t LockLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_MEMLOCK, &limit) != 0)
        return 0;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= SIZE_MAX)
        return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace sys

}  // namespace sealwick
