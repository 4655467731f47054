/*
 * Serves the standard streams straight from their descriptors, keeping no buffer or state between
 * calls. Reads and writes start again when a signal interrupts them; their other failures become
 * an Exception.
 */
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/StandardStreams.h"

namespace sealwick {

namespace {

int descriptorOf(TStandard stream)
{
    switch (stream) {
    case TStandard::Input:
        return STDIN_FILENO;
    case TStandard::Output:
        return STDOUT_FILENO;
    case TStandard::Error:
        break;
    }
    return STDERR_FILENO;
}

}  // namespace

// POSIX streams have no text mode.
void PrepareStandardStreams() {}

void WidenPipe(TStandard stream)
{
#if defined(F_SETPIPE_SZ)
    const int fd = descriptorOf(stream);
    struct stat about {};
    constexpr int kPipeBytes = 1 << 20;
    // Setting the size could also shrink a pipe, so one that already holds 1 MiB or more is left
    // alone.
    if (::fstat(fd, &about) == 0 && S_ISFIFO(about.st_mode) && ::fcntl(fd, F_GETPIPE_SZ) < kPipeBytes)
        (void)::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
#else
    (void)stream;
#endif
}

bool IsTerminal(TStandard stream)
{
    return ::isatty(descriptorOf(stream)) == 1;
}

std::size_t ReadStandardInput(void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, count);
        // Returns what one read gave, without waiting to fill the buffer.
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw Exception(kCannotReadStandardInput);
    }
}

void WriteStandard(TStandard stream, std::string_view bytes)
{
    const int fd = descriptorOf(stream);
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw Exception(stream == TStandard::Error ? kCannotWriteStandardError : kCannotWriteStandardOutput);
        }
        // The system may take fewer bytes than offered: after 4096 of 10000, the next round offers
        // the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool IsStandardInput(const std::string& fileName)
{
    struct stat input {
    }, named{};
    // Device and inode together identify a file, so a symbolic or hard link to the redirected file
    // matches too; a name that cannot be looked up gives false.
    return ::fstat(STDIN_FILENO, &input) == 0 && ::stat(fileName.c_str(), &named) == 0 &&
           input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

}  // namespace sealwick
