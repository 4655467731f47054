/*
 * Looks up a path with stat or lstat, and reads a file's head through a plain descriptor in small
 * chunks. Failures start as errno, which LookAtPath leaves for its caller and ReadFileHead carries
 * in EFOpenError.
 */
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/FileQueries.h"

namespace sealwick {

bool LookAtPath(const std::string& path, bool followLinks, TPathInfo& info)
{
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return false;
    info.regular = S_ISREG(st.st_mode);
    info.folder = S_ISDIR(st.st_mode);
    info.link = S_ISLNK(st.st_mode);
    info.size = st.st_size;
    info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool BackslashSeparatesFolders()
{
    return false;
}

TSecret ReadFileHead(const std::string& fileName, std::size_t limit, std::string_view stopAt)
{
    // O_NOCTTY keeps a terminal named here from becoming the process's controlling terminal.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw EFOpenError(fileName, errno);
    TSecret head;
    head.Reserve(limit + 1);
    std::array<char, 256> chunk;
    WipeOnExit wipeChunk(chunk);
    // The one byte beyond limit lets a caller tell a longer file from one of exactly limit bytes.
    // With limit 1000, full reads ask for 256, 256, 256 and 233.
    while (head.Size() <= limit && head.View().find_first_of(stopAt) == std::string_view::npos) {
        const std::size_t want = std::min(chunk.size(), limit + 1 - head.Size());
        const ssize_t got = ::read(fd, chunk.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept first, as close may change errno.
            const int error = errno;
            ::close(fd);
            throw EFOpenError(fileName, error);
        }
        if (got == 0)
            break;
        head.Append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    ::close(fd);
    return head;
}

}  // namespace sealwick
