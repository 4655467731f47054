// The file calls of platform/System.h on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Stream.h"
#include "platform/System.h"

namespace sealwick {

std::size_t file_piece_bytes()
{
    return 128 << 10;
}

namespace sys {

namespace {

int fd(THandle file)
{
    return static_cast<int>(file);
}

}  // namespace

// Only regular files: the procedures take a file's length from its size,
// which says nothing for a FIFO or a device (and opening a FIFO would wait
// for a writer, hence the non-blocking open). A folder opens for reading on
// POSIX too, so it is refused here.
THandle OpenRead(const std::string& name, bool& notRegular)
{
    int file;
    do
        file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return kNoHandle;
    struct stat st {};
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(file);
        notRegular = !folder;
        errno = EISDIR;
        return kNoHandle;
    }
    // Of the flags F_SETFL sets, the open gave only O_NONBLOCK.
    (void)::fcntl(file, F_SETFL, 0);
    return file;
}

THandle Create(const std::string& name)
{
    int file;
    do
        file = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (file < 0 && errno == EINTR);
    return file < 0 ? kNoHandle : file;
}

THandle OpenDevice(const std::string& name, bool& regular)
{
    int file;
    do
        file = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (file < 0 && errno == EINTR);
    if (file < 0)
        return kNoHandle;
    struct stat st {};
    if (::fstat(file, &st) != 0 || S_ISREG(st.st_mode)) {
        // A regular file put there since it was looked at: left as it is.
        regular = S_ISREG(st.st_mode);
        ::close(file);
        return kNoHandle;
    }
    return file;
}

long long WriteOn(THandle file, const void* buffer, std::size_t count)
{
    return ::write(fd(file), buffer, count);
}

bool IsTerminalHandle(THandle file)
{
    return ::isatty(fd(file)) == 1;
}

void Close(THandle file)
{
    ::close(fd(file));
}

long long ReadAt(THandle file, void* buffer, std::size_t count, std::int64_t offset)
{
    return ::pread(fd(file), buffer, count, static_cast<off_t>(offset));
}

long long WriteAt(THandle file, const void* buffer, std::size_t count, std::int64_t offset)
{
    return ::pwrite(fd(file), buffer, count, static_cast<off_t>(offset));
}

std::int64_t Seek(THandle file, std::int64_t position)
{
    return ::lseek(fd(file), static_cast<off_t>(position), SEEK_SET);
}

std::int64_t Size(THandle file)
{
    struct stat st {};
    return ::fstat(fd(file), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool Info(THandle file, TFileInfo& info)
{
    struct stat st {};
    if (::fstat(fd(file), &st) != 0)
        return false;
        // macOS names the time of change otherwise; POSIX 2008 calls it st_mtim.
#if defined(__APPLE__)
    info.modified = static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    info.size = static_cast<std::int64_t>(st.st_size);
    info.permissions = static_cast<unsigned>(st.st_mode) & 07777;
    info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

bool Flush(THandle file)
{
    return ::fsync(fd(file)) == 0;
}

// Linux's calls where the system has them (sync_file_range, fallocate);
// elsewhere the hints do nothing.
void StartWriteBack(THandle file, std::int64_t from, std::int64_t bytes)
{
#if defined(SYNC_FILE_RANGE_WRITE)
    (void)::sync_file_range(fd(file), from, bytes, SYNC_FILE_RANGE_WRITE);
#else
    (void)file, (void)from, (void)bytes;
#endif
}

void Preallocate(THandle file, std::int64_t offset, std::int64_t bytes)
{
#if defined(FALLOC_FL_KEEP_SIZE)
    (void)::fallocate(fd(file), 0, static_cast<off_t>(offset), static_cast<off_t>(bytes));
#else
    (void)file, (void)offset, (void)bytes;
#endif
}

}  // namespace sys

}  // namespace sealwick
