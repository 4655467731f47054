#include "cli/StdIo.h"

#include <array>
#include <cerrno>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/Wipe.h"

namespace {

void WriteAll(int fd, std::string_view bytes, const char* what)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw Exception(std::string("Cannot write ") + what);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

TSecret ReadStandardInput()
{
    TSecret data;
    std::array<char, 64 * 1024> chunk;
    WipeOnExit wipeChunk(chunk);
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Exception("Cannot read standard input");
        }
        if (got == 0)
            return data;
        data.Append(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

void WriteStandardOutput(std::string_view bytes)
{
    WriteAll(STDOUT_FILENO, bytes, "standard output");
}

void WriteStandardError(std::string_view bytes)
{
    WriteAll(STDERR_FILENO, bytes, "standard error");
}
