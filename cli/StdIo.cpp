#include "cli/StdIo.h"

#include <array>
#include <cerrno>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/Wipe.h"

namespace sealwick {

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

constexpr const char* kCannotReadInput = "Cannot read standard input";

// Reads what standard input has, up to `count` bytes; 0 at its end.
std::size_t ReadSome(void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, count);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw Exception(kCannotReadInput);
    }
}

}  // namespace

TSecret ReadStandardInput()
{
    TSecret data;
    std::array<char, 64 * 1024> chunk;
    WipeOnExit wipeChunk(chunk);
    while (const std::size_t got = ReadSome(chunk.data(), chunk.size()))
        data.Append(std::string_view(chunk.data(), got));
    return data;
}

void WriteStandardOutput(std::string_view bytes)
{
    WriteAll(STDOUT_FILENO, bytes, "standard output");
}

void WriteStandardError(std::string_view bytes)
{
    WriteAll(STDERR_FILENO, bytes, "standard error");
}

void TStandardStream::SetPosition(std::int64_t)
{
    throw Exception(direction_ == TDirection::Input ? "Standard input cannot be positioned"
                                                    : "Standard output cannot be positioned");
}

std::size_t TStandardStream::Read(void* buffer, std::size_t count)
{
    if (direction_ != TDirection::Input)
        throw Exception(kCannotReadInput);
    const std::size_t got = ReadSome(buffer, count);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

void TStandardStream::Write(const void* buffer, std::size_t count)
{
    if (direction_ != TDirection::Output)
        throw Exception("Standard input cannot be written");
    WriteStandardOutput(std::string_view(static_cast<const char*>(buffer), count));
    position_ += static_cast<std::int64_t>(count);
}

}  // namespace sealwick
