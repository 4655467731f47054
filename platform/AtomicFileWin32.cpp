// The calls of the atomic file and its batch (platform/System.h) on
// Windows, with the wide-character API. Windows files have no permission
// bits and no unnamed files; a move is written through, and a folder has no
// flush of its own.
#include <windows.h>

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/System.h"
#include "platform/Win32Names.h"

namespace sealwick {

namespace sys {

namespace {

DWORD attributesOf(const std::string& name)
{
    return GetFileAttributesW(WidePath(name).c_str());
}

// MoveFileExW, written through: 0, or the system's error (in errno too).
DWORD moved(const std::string& from, const std::string& to, DWORD flags)
{
    if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), flags | MOVEFILE_WRITE_THROUGH))
        return 0;
    const DWORD error = GetLastError();
    errno = ErrnoOf(error);
    return error;
}

}  // namespace

bool Exists(const std::string& name)
{
    return attributesOf(name) != INVALID_FILE_ATTRIBUTES;
}

bool IsSymbolicLink(const std::string& name)
{
    const DWORD attributes = attributesOf(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The system follows the links on opening; the final name of what it opened
// is the target.
bool LinkTarget(const std::string& name, std::string& target)
{
    const HANDLE h = CreateFileW(WidePath(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError();
        return false;
    }
    std::wstring buffer(32768, L'\0');
    const DWORD n =
        GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= buffer.size()) {
        errno = n == 0 ? ErrnoOf(error) : ENAMETOOLONG;
        return false;
    }
    buffer.resize(n);
    target = Utf8(buffer);
    return true;
}

int RefusesReplacement(const std::string& target, bool& notRegular)
{
    const DWORD attributes = attributesOf(target);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    if (attributes & FILE_ATTRIBUTE_DEVICE) {
        notRegular = true;
        return 0;
    }
    return (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
}

// Overlapped, as the streams' files are (platform/StreamWin32.cpp).
THandle CreateNew(const std::string& name, unsigned)
{
    const std::wstring path = WidePath(name);
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrnoFromLastError(path);
        return kNoHandle;
    }
    return reinterpret_cast<THandle>(h);
}

THandle CreateUnnamed(const std::string&, unsigned)
{
    return kNoHandle;
}

bool NameUnnamed(THandle, const std::string&)
{
    errno = ENOSYS;
    return false;
}

// Windows files have no permission bits.
unsigned ProcessUmask()
{
    return 0;
}

// A new file is writable, which is all its name needs.
bool SetPermissions(THandle, const std::string&, unsigned, unsigned, bool)
{
    return true;
}

// A file that is open cannot be replaced, and other programs open a file for
// a moment all the time (a program waiting for the file lock learns the
// file's ID, a virus scanner, the search indexer): such a refusal is tried
// again with short pauses for up to 2 s before it counts.
// Windows swaps no two names in one step: asked first, then renamed.
TCheckedReplace ReplaceChecked(const std::string& from, const std::string& to,
                               const std::function<bool(const std::string&)>& isTheFile)
{
    if (!isTheFile(to))
        return TCheckedReplace::AnotherFile;
    return Replace(from, to) ? TCheckedReplace::Replaced : TCheckedReplace::Failed;
}

bool Replace(const std::string& from, const std::string& to)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto pause = std::chrono::milliseconds(1);
    for (DWORD error; (error = moved(from, to, MOVEFILE_REPLACE_EXISTING)) != 0;) {
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}

bool NameExclusively(const std::string& from, const std::string& to)
{
    return moved(from, to, 0) == 0;
}

void Remove(const std::string& name)
{
    DeleteFileW(WidePath(name).c_str());
}

void FlushFolder(const std::string&) {}

// The C runtime's own limit on its descriptors; Windows lists no open files.
std::size_t OpenFileLimit()
{
    return static_cast<std::size_t>(_getmaxstdio());
}

std::size_t OpenFileCount()
{
    return 16;
}

// The files are the system's handles, which _getmaxstdio does not count.
void RaiseOpenFileLimit(std::size_t) {}

}  // namespace sys

}  // namespace sealwick
