// Looking at a file by its name without opening it as a stream, and reading
// the head of a file that may be a pipe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileIdentity.h"
#include "platform/Secret.h"

namespace sealwick {

struct TPathInfo {
    bool regular = false;  // a regular file (not a folder, FIFO, device, ...)
    std::int64_t size = 0;  // of a regular file
    bool folder = false;
    bool link = false;  // a symbolic link (only when links are not followed)
    TFileId id;
};

// What is at `path`: the file a symbolic link leads to when `followLinks`,
// else the link itself. False, with the reason in errno, when there is
// nothing or it cannot be looked at.
bool LookAtPath(const std::string& path, bool followLinks, TPathInfo& info);

// A name of the program's (UTF-8) for std::filesystem, and back: the
// library would read a plain string in the system's code page on Windows.
inline std::filesystem::path PathOfUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string Utf8OfPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

// Whether a backslash separates the folders of a file name (Windows), so
// that it is an ordinary character of the names the program shows.
bool BackslashSeparatesFolders();

// The first bytes of the file `fileName`, which may also be a pipe or a
// device: read until one of `stopAt` has come, the file ends or `limit` + 1
// bytes came (never more), so that /dev/zero or a huge file costs nothing.
// Raises EFOpenError with the system's reason.
TSecret ReadFileHead(const std::string& fileName, std::size_t limit, std::string_view stopAt);

}  // namespace sealwick
