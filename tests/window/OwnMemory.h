// This process's own memory, read as a debugger reads it, for the tests
// that look for secrets left behind: its writable regions, pages outside
// the heap for the test's own bytes, and reads that the compiler cannot
// take for reads of freed memory. Linux (/proc/self) and Windows
// (VirtualQuery, ReadProcessMemory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace OwnMemory {

struct TRegion {
    std::uintptr_t from;
    std::uintptr_t to;
    std::string name;  // what the system calls it: "[heap]", a file, "private"
};

// The regions that can be read and written: heap, stacks, anonymous pages,
// data.
inline std::vector<TRegion> WritableRegions()
{
    std::vector<TRegion> regions;
#if defined(__linux__)
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::string perms;
        std::istringstream fields(line);
        fields >> std::hex >> from >> dash >> to >> perms;
        if (perms.size() < 2 || perms[0] != 'r' || perms[1] != 'w' || line.find("[vvar]") != std::string::npos ||
            line.find("[vsyscall]") != std::string::npos)
            continue;
        const std::size_t last = line.find_last_of(' ');
        regions.push_back({from, to, last + 1 < line.size() ? line.substr(last + 1) : "[anon]"});
    }
#elif defined(_WIN32)
    MEMORY_BASIC_INFORMATION info;
    constexpr DWORD kWritable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    for (const char* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State != MEM_COMMIT || !(info.Protect & kWritable) || (info.Protect & PAGE_GUARD))
            continue;
        const auto from = reinterpret_cast<std::uintptr_t>(info.BaseAddress);
        regions.push_back({from, from + info.RegionSize,
                           info.Type == MEM_IMAGE    ? "image"
                           : info.Type == MEM_MAPPED ? "mapped"
                                                     : "private"});
    }
#endif
    return regions;
}

// Reads up to `size` bytes at `at` into `into`: how many were read.
inline std::size_t Read(std::uintptr_t at, void* into, std::size_t size)
{
#if defined(__linux__)
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0)
        return 0;
    const ssize_t got = ::pread(mem, into, size, static_cast<off_t>(at));
    ::close(mem);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
#elif defined(_WIN32)
    SIZE_T got = 0;
    ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(at), into, size, &got);
    return got;
#else
    return 0;
#endif
}

// Pages of their own, zero, outside the heap; and given back.
inline char* MapPages(std::size_t bytes)
{
#if defined(__linux__)
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
#elif defined(_WIN32)
    return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
#else
    return nullptr;
#endif
}

inline void UnmapPages(char* pages, std::size_t bytes)
{
#if defined(__linux__)
    ::munmap(pages, bytes);
#elif defined(_WIN32)
    (void)bytes;
    VirtualFree(pages, 0, MEM_RELEASE);
#endif
}

}  // namespace OwnMemory
