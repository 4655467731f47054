#include "cli/Password.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "cli/Terminal.h"
#include "platform/Exception.h"
#include "platform/TextCodec.h"
#include "platform/Wipe.h"

namespace {

constexpr std::size_t kMaxPasswordCharacters = 8;

// Characters as the window's edits count them: UTF-16 code units, so a
// character beyond the Basic Multilingual Plane counts twice.
std::size_t EditLength(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

TSecret FirstLineOf(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(fileName);
    TSecret line;
    std::array<char, 256> chunk;
    WipeOnExit wipeChunk(chunk);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            throw EFOpenError(fileName);
        }
        const std::string_view part(chunk.data(), static_cast<std::size_t>(got));
        const std::size_t end = part.find_first_of("\r\n");
        line.Append(part.substr(0, end));
        if (got == 0 || end != std::string_view::npos)
            break;
    }
    ::close(fd);
    return line;
}

TSecret AskTerminal(const TPasswordSource& source, const char* prompt)
{
    std::optional<TSecret> typed = ReadHiddenLine(prompt);
    if (!typed)
        throw Exception(std::string("No terminal to ask for the password: give it with ") + source.variableOption +
                        " VAR or " + source.fileOption + " FILE");
    return std::move(*typed);
}

}  // namespace

TSecret ObtainPassword(const TPasswordSource& source, const char* prompt, bool confirm)
{
    if (!source.variable.empty()) {
        const char* value = std::getenv(source.variable.c_str());
        if (value == nullptr)
            throw Exception("The environment variable " + source.variable + " is not set");
        return PasswordBytes(TSecret(value));
    }
    if (!source.file.empty())
        return PasswordBytes(FirstLineOf(source.file));

    TSecret typed = AskTerminal(source, prompt);
    TSecret bytes = PasswordBytes(typed);
    if (confirm) {
        const TSecret again = AskTerminal(source, "Repeat the password: ");
        if (again.Str() != typed.Str())
            throw Exception("The passwords do not match");
    }
    return bytes;
}

TSecret PasswordBytes(const TSecret& utf8)
{
    if (!is_valid_utf8(utf8.View()))
        throw Exception("The password is not valid UTF-8 text");
    if (utf8.Empty())
        throw Exception("Please provide a password");
    if (EditLength(utf8.View()) > kMaxPasswordCharacters)
        throw Exception("The password has more than 8 characters");
    return TSecret(text_to_bytes(utf8.View()));
}
