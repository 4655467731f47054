/*
 * Does the path look-up and the head reading through Win32 handles. Both functions widen the name
 * first, and system errors are turned into errno, so that callers get the reason in the same form
 * as on POSIX systems. LookAtPath fills info only once the handle's data has been read.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Win32Names.h"

namespace sealwick {

bool LookAtPath(const std::string& path, bool followLinks, TPathInfo& info)
{
    const std::wstring wide = sys::WidePath(path);
    // A link's own attributes, or (opened through it) those of its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Access 0 asks for attributes only, so a file whose contents may not be read can still be
    // looked at. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        sys::SetErrnoFromLastError(wide);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION st{};
    const bool got = GetFileInformationByHandle(file, &st) != 0;
    const DWORD type = GetFileType(file);
    if (!got)
        sys::SetErrnoFromLastError();
    CloseHandle(file);
    if (!got)
        return false;
    const DWORD notRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    info.regular = type == FILE_TYPE_DISK && (st.dwFileAttributes & notRegular) == 0;
    info.folder = (st.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Every kind of reparse point counts as a link here, junctions included.
    info.link = !followLinks && (st.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32:
    // halves 1 and 5 give 4294967301.
    info.size = (static_cast<std::int64_t>(st.nFileSizeHigh) << 32) | st.nFileSizeLow;
    info.id = {st.dwVolumeSerialNumber, (static_cast<std::uint64_t>(st.nFileIndexHigh) << 32) | st.nFileIndexLow};
    return true;
}

bool BackslashSeparatesFolders()
{
    return true;
}

TSecret ReadFileHead(const std::string& fileName, std::size_t limit, std::string_view stopAt)
{
    const std::wstring wide = sys::WidePath(fileName);
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        sys::SetErrnoFromLastError(wide);
        throw EFOpenError(fileName, errno);
    }
    TSecret head;
    head.Reserve(limit + 1);
    std::array<char, 256> chunk;
    WipeOnExit wipeChunk(chunk);
    while (head.Size() <= limit && head.View().find_first_of(stopAt) == std::string_view::npos) {
        DWORD got = 0;
        // At most 256, so the cast loses nothing, and never more than the room left up to limit +
        // 1.
        const auto want = static_cast<DWORD>(std::min(chunk.size(), limit + 1 - head.Size()));
        if (ReadFile(file, chunk.data(), want, &got, nullptr) == 0) {
            // A pipe whose writer has closed it ends with this error rather than a read of zero
            // bytes, so what came before is returned as the head.
            if (GetLastError() == ERROR_BROKEN_PIPE)
                break;
            sys::SetErrnoFromLastError();
            // Copied before CloseHandle, so that the cleanup cannot change the reason thrown.
            const int error = errno;
            CloseHandle(file);
            throw EFOpenError(fileName, error);
        }
        if (got == 0)
            break;
        head.Append(std::string_view(chunk.data(), got));
    }
    CloseHandle(file);
    return head;
}

}  // namespace sealwick
