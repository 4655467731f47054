// The file lock on POSIX systems: flock on the file itself.
//
// flock rather than fcntl's record locks: a record lock belongs to the
// process and goes as soon as the process closes any descriptor of the file
// (reading the safe through another descriptor would drop it), while flock
// belongs to the one open file and lasts until that is closed.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/Exception.h"

namespace sealwick {

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void closeDescriptor(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

// The open file that carries the lock; closing it releases the lock.
struct TFileLock::THeld {
    explicit THeld(int descriptor) : fd(descriptor) {}
    ~THeld() { closeDescriptor(fd); }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;
    int fd;
};

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout) : path_(path)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        // Non-blocking, so that opening a FIFO does not wait for a writer.
        int fd;
        do
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            if (errno == ENOENT)
                return;  // nothing to lock (see the header)
            throw EFOpenError(path, errno);
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            const bool folder = S_ISDIR(locked.st_mode);
            closeDescriptor(fd);
            if (folder)
                throw EFOpenError(path, EISDIR);
            throw EFOpenError(path, kNotRegularFile);
        }
        // Reads through this descriptor wait for the disk as usual.
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

        int got;
        do
            got = ::flock(fd, LOCK_EX | LOCK_NB);
        while (got != 0 && errno == EINTR);
        if (got == 0) {
            // The holder before us may have replaced the file: then the lock
            // is on a file the path no longer names, and the new one is to
            // be locked instead.
            struct stat current {};
            if (::stat(path.c_str(), &current) == 0 && sameFile(current, locked)) {
                held_ = std::make_unique<THeld>(fd);
                return;
            }
            closeDescriptor(fd);
            continue;
        }
        const int error = errno;
        closeDescriptor(fd);
        if (error != EWOULDBLOCK && error != EAGAIN)
            throw EFOpenError(path, error);
        if (std::chrono::steady_clock::now() >= deadline)
            throw EFInUseError(path);
        // Short pauses first (a save takes milliseconds), then steady ones
        // that cost the machine nothing.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

TFileLock::~TFileLock() = default;

bool TFileLock::IsLockedFile(const std::string& name) const
{
    struct stat locked {
    }, current{};
    return Exists() && ::fstat(held_->fd, &locked) == 0 && ::stat(name.c_str(), &current) == 0 &&
           sameFile(current, locked);
}

std::string TFileLock::Read() const
{
    std::string bytes;
    if (!Exists())
        return bytes;
    const int fd = held_->fd;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFOpenError(path_, errno);
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

}  // namespace sealwick
