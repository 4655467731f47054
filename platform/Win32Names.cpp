#include "platform/Win32Names.h"

#include <cerrno>
#include <cwctype>

namespace sealwick {

namespace sys {

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
    return utf8;
}

namespace {

// Short enough for the system's plain calls: a folder's name must leave room
// for an 8.3 file name in it, hence the margin below MAX_PATH.
constexpr std::size_t kShortName = MAX_PATH - 12;

// "C:\..." or "\\server\...", either slash: a name that no current folder
// lengthens.
bool isAbsolute(const std::wstring& name)
{
    const auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (name.size() >= 3 && std::iswalpha(name[0]) && name[1] == L':' && slash(name[2]))
        return true;
    return name.size() >= 2 && slash(name[0]) && slash(name[1]);
}

}  // namespace

std::wstring WidePath(const std::string& utf8)
{
    std::wstring wide = Wide(utf8);
    // Short names go as they are: the system resolves ".", "..", relative
    // names and forward slashes itself. A relative name is short only if it
    // still is in full, from the current folder.
    if (wide.starts_with(L"\\\\?\\") || (wide.size() < kShortName && isAbsolute(wide)))
        return wide;
    // Under \\?\ the system takes the name literally: it must be absolute,
    // with backslashes and without "." or "..", which GetFullPathNameW gives.
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n)
        return wide;
    full.resize(got);
    if (full.size() < kShortName)
        return wide;
    if (full.starts_with(L"\\\\.\\"))  // a device's name space: \\.\C:\... -> \\?\C:\...
        return L"\\\\?\\" + full.substr(4);
    if (full.starts_with(L"\\\\"))  // \\server\share\... -> \\?\UNC\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    default:
        return EIO;
    }
}

void SetErrnoFromLastError()
{
    errno = ErrnoOf(GetLastError());
}

void SetErrnoFromLastError(const std::wstring& path)
{
    const DWORD error = GetLastError();
    errno = ErrnoOf(error);
    if (error != ERROR_PATH_NOT_FOUND)
        return;
    // The nearest folder of the path that exists: a file there means the
    // path went through a file.
    for (std::size_t end = path.find_last_of(L"\\/"); end != std::wstring::npos && end > 0;
         end = path.find_last_of(L"\\/", end - 1)) {
        const DWORD attributes = GetFileAttributesW(path.substr(0, end).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                errno = ENOTDIR;
            return;
        }
    }
}

}  // namespace sys

}  // namespace sealwick
