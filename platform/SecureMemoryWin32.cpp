// The pages of secrets on Windows: VirtualAlloc, VirtualLock within the
// working set's minimum, and WerRegisterExcludedMemoryBlock for crash
// reports where the system has it (Windows 10 2004 and later).
#include <windows.h>

#include <cstdint>

#include "platform/System.h"

namespace sealwick {

namespace sys {

namespace {

using TExcludeFromReports = HRESULT(WINAPI*)(const void*, DWORD);

TExcludeFromReports excludeFromReports()
{
    static const TExcludeFromReports exclude = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel ? reinterpret_cast<TExcludeFromReports>(
                            reinterpret_cast<void*>(::GetProcAddress(kernel, "WerRegisterExcludedMemoryBlock")))
                      : nullptr;
    }();
    return exclude;
}

}  // namespace

std::size_t PageSize()
{
    static const std::size_t page = [] {
        SYSTEM_INFO info{};
        ::GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return page;
}

void* MapPages(std::size_t bytes)
{
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void UnmapPages(void* pages, std::size_t)
{
    ::VirtualFree(pages, 0, MEM_RELEASE);
}

bool LockPages(void* pages, std::size_t bytes)
{
    return ::VirtualLock(pages, bytes) != 0;
}

// A crash report has a limited number of such blocks; past them, or on an
// older system, the pages stay in reports (core dumps as such do not exist).
void ExcludeFromDumps(void* pages, std::size_t bytes)
{
    if (const TExcludeFromReports exclude = excludeFromReports())
        exclude(pages, static_cast<DWORD>(bytes));
}

// A process may lock about as many pages as its minimum working set holds,
// less some that the system needs; half of it is left to the system.
std::size_t LockLimit()
{
    SIZE_T minimum = 0, maximum = 0;
    if (!::GetProcessWorkingSetSize(::GetCurrentProcess(), &minimum, &maximum))
        return 0;
    return static_cast<std::size_t>(minimum) / 2;
}

}  // namespace sys

}  // namespace sealwick
