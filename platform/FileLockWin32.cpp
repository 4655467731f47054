// The file lock on Windows: LockFileEx on the file itself.
//
// Windows locks keep every other handle from reading or writing the bytes
// they cover, so the lock covers one byte far beyond the end of any file
// this program writes: programs that take it exclude each other, and
// everyone may still read the file. The handle shares reading, writing and
// deleting, so the save's rename over the file is not refused.
#include "platform/FileLock.h"

#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/Exception.h"
#include "platform/Win32Names.h"

namespace sealwick {

namespace {

// The locked byte: 2^63 - 2, past anything a file system stores.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

HANDLE openShared(const std::string& path, DWORD access)
{
    return CreateFileW(sys::WidePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool identityOf(HANDLE h, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileInformationByHandle(h, &info) != 0;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Whether the path names the file already open as `locked` (opened anew
// without any access, which needs no rights and disturbs nobody).
bool pathNames(const std::string& path, const BY_HANDLE_FILE_INFORMATION& locked)
{
    const HANDLE h = openShared(path, 0);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION current{};
    const bool same = identityOf(h, current) && sameFile(current, locked);
    CloseHandle(h);
    return same;
}

// The system's words for a Windows error code.
std::string reasonOf(DWORD error)
{
    return std::system_category().message(static_cast<int>(error));
}

}  // namespace

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout) : path_(path)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    // A folder opens only with backup semantics: said as elsewhere.
    const DWORD attributes = GetFileAttributesW(sys::WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EFOpenError(path, EISDIR);
    for (;;) {
        const HANDLE h = openShared(path, GENERIC_READ);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return;  // nothing to lock (see the header)
            throw EFOpenError(path, reasonOf(error));
        }
        BY_HANDLE_FILE_INFORMATION locked{};
        if (GetFileType(h) != FILE_TYPE_DISK || !identityOf(h, locked) ||
            (locked.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            CloseHandle(h);
            throw EFOpenError(path, kNotRegularFile);
        }
        OVERLAPPED at{};
        at.Offset = kLockOffsetLow;
        at.OffsetHigh = kLockOffsetHigh;
        if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            // The holder before us may have replaced the file (see the header).
            if (pathNames(path, locked)) {
                handle_ = reinterpret_cast<std::intptr_t>(h);
                return;
            }
            CloseHandle(h);
            continue;
        }
        const DWORD error = GetLastError();
        CloseHandle(h);
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            throw EFOpenError(path, reasonOf(error));
        if (std::chrono::steady_clock::now() >= deadline)
            throw EFInUseError(path);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

TFileLock::~TFileLock()
{
    // Closing the handle releases the lock.
    if (Exists())
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::string TFileLock::Read() const
{
    std::string bytes;
    if (!Exists())
        return bytes;
    const HANDLE h = reinterpret_cast<HANDLE>(handle_);
    char buffer[65536];
    for (unsigned long long offset = 0;;) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD done = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &done, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                return bytes;
            throw EFOpenError(path_, reasonOf(GetLastError()));
        }
        if (done == 0)
            return bytes;
        bytes.append(buffer, done);
        offset += done;
    }
}

}  // namespace sealwick
