// The file calls of platform/System.h on Windows, with the wide-character
// API: names are converted from UTF-8 at the call, long names included.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/Stream.h"
#include "platform/System.h"
#include "platform/Win32Names.h"

namespace sealwick {

// Under wine each read or write costs about as much as moving 100 KiB.
std::size_t file_piece_bytes()
{
    return 1 << 20;
}

namespace sys {

namespace {

HANDLE handleOf(THandle file)
{
    return reinterpret_cast<HANDLE>(file);
}

THandle failed(const std::wstring& path)
{
    SetErrnoFromLastError(path);
    return kNoHandle;
}

// One call moves at most 1 GiB, well inside a DWORD.
DWORD chunk(std::size_t count)
{
    return static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
}

// The event a thread waits on for its own reads and writes, made once for
// the thread rather than at every call: making and closing one are two trips
// through the system (under wine, two calls to its server). ReadFile and
// WriteFile reset it as they start. It is kept in a fiber-local slot, whose
// callback closes it as the thread ends: a thread_local with a destructor
// would have that destructor run on storage MinGW has already freed.
void WINAPI closeThreadEvent(void* event)
{
    if (event != nullptr)
        CloseHandle(event);
}

HANDLE threadEvent()
{
    static const DWORD slot = FlsAlloc(closeThreadEvent);
    auto event = static_cast<HANDLE>(FlsGetValue(slot));
    if (event == nullptr) {
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        FlsSetValue(slot, event);
    }
    return event;
}

// An OVERLAPPED block for `offset`, with the thread's event for the wait.
struct TPositioned {
    explicit TPositioned(std::int64_t offset)
    {
        block.Offset = static_cast<DWORD>(offset);
        block.OffsetHigh = static_cast<DWORD>(offset >> 32);
        block.hEvent = threadEvent();
    }
    OVERLAPPED block{};
};

// The time of the last change, in nanoseconds since 1601 (only compared).
std::int64_t nanoseconds(const FILETIME& time)
{
    return ((static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
}

}  // namespace

// Shares reading only: while the file is read nobody may write it, and a
// file that another program has open for writing is not opened at all
// (ERROR_SHARING_VIOLATION, which becomes EBUSY).
THandle OpenRead(const std::string& name, bool& notRegular)
{
    const std::wstring path = WidePath(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return kNoHandle;
    }
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failed(path);
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        notRegular = true;
        return kNoHandle;
    }
    return reinterpret_cast<THandle>(h);
}

// Shares nothing while it is written.
THandle Create(const std::string& name)
{
    const std::wstring path = WidePath(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return kNoHandle;
    }
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    return h == INVALID_HANDLE_VALUE ? failed(path) : reinterpret_cast<THandle>(h);
}

// Not overlapped: a device is written in order, one call after another.
THandle OpenDevice(const std::string& name, bool& regular)
{
    const std::wstring path = WidePath(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return kNoHandle;
    }
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failed(path);
    if (GetFileType(h) == FILE_TYPE_DISK) {
        CloseHandle(h);
        regular = true;
        return kNoHandle;
    }
    return reinterpret_cast<THandle>(h);
}

long long WriteOn(THandle file, const void* buffer, std::size_t count)
{
    DWORD done = 0;
    if (!WriteFile(handleOf(file), buffer, chunk(count), &done, nullptr))
        return SetErrnoFromLastError(), -1;
    return done;
}

bool IsTerminalHandle(THandle file)
{
    DWORD mode = 0;
    return GetConsoleMode(handleOf(file), &mode) != 0;
}

void Close(THandle file)
{
    CloseHandle(handleOf(file));
}

// The files are opened for overlapped I/O (FILE_FLAG_OVERLAPPED, the atomic
// file's too), so that reads and writes at their own offsets from several
// threads run side by side and none moves a shared file pointer; each call
// waits for its own result. A failure returns -1, the end of the file 0.
long long ReadAt(THandle file, void* buffer, std::size_t count, std::int64_t offset)
{
    TPositioned o(offset);
    DWORD done = 0;
    const bool ok =
        (ReadFile(handleOf(file), buffer, chunk(count), nullptr, &o.block) || GetLastError() == ERROR_IO_PENDING) &&
        GetOverlappedResult(handleOf(file), &o.block, &done, TRUE);
    if (!ok)
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : (SetErrnoFromLastError(), -1);
    return done;
}

long long WriteAt(THandle file, const void* buffer, std::size_t count, std::int64_t offset)
{
    TPositioned o(offset);
    DWORD done = 0;
    const bool ok =
        (WriteFile(handleOf(file), buffer, chunk(count), nullptr, &o.block) || GetLastError() == ERROR_IO_PENDING) &&
        GetOverlappedResult(handleOf(file), &o.block, &done, TRUE);
    if (!ok)
        return SetErrnoFromLastError(), -1;
    return done;
}

std::int64_t Seek(THandle file, std::int64_t position)
{
    LARGE_INTEGER to{};
    to.QuadPart = position;
    LARGE_INTEGER now{};
    if (!SetFilePointerEx(handleOf(file), to, &now, FILE_BEGIN))
        return SetErrnoFromLastError(), -1;
    return now.QuadPart;
}

std::int64_t Size(THandle file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(file), &size))
        return SetErrnoFromLastError(), -1;
    return size.QuadPart;
}

// Windows files have no permission bits: a new file is its owner's to read
// and write, as 0600 says on POSIX (a read-only file is refused before).
bool Info(THandle file, TFileInfo& info)
{
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandle(handleOf(file), &about))
        return SetErrnoFromLastError(), false;
    info.size = (static_cast<std::int64_t>(about.nFileSizeHigh) << 32) | about.nFileSizeLow;
    info.modified = nanoseconds(about.ftLastWriteTime);
    info.permissions = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0400 : 0600;
    info.id = {about.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow};
    return true;
}

bool Flush(THandle file)
{
    if (!FlushFileBuffers(handleOf(file)))
        return SetErrnoFromLastError(), false;
    return true;
}

// Windows writes back by itself and has no call to start it early.
void StartWriteBack(THandle, std::int64_t, std::int64_t) {}

// Sets aside the room as an allocation size, which does not grow the file
// (growing it, as fallocate does, would make Windows fill with zeros every
// gap that a write of a later piece leaves). Only a hint: a refusal is
// ignored.
void Preallocate(THandle file, std::int64_t offset, std::int64_t bytes)
{
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = offset + bytes;
    (void)SetFileInformationByHandle(handleOf(file), FileAllocationInfo, &info, sizeof info);
}

}  // namespace sys

}  // namespace sealwick
