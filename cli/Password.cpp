#include "cli/Password.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/TextCodec.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"
#include "platform/ProgramStart.h"
#include "platform/StandardStreams.h"
#include "platform/Terminal.h"

namespace sealwick {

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

// Enough for the longest password (8 characters of up to 4 bytes), a
// byte-order mark and a line end; whatever is longer is refused unread, so
// that /dev/zero or a huge file costs nothing.
constexpr std::size_t kMaxPasswordFileBytes = 64;
// The longest passphrase of the modern formats taken here.
constexpr std::size_t kMaxPassphraseBytes = 1024;

// The UTF-8 byte-order mark that editors on Windows put first.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string PassphraseTooLong()
{
    return "The password has more than " + std::to_string(kMaxPassphraseBytes) + " bytes";
}

TSecret FirstLineOf(const std::string& fileName, std::size_t limit = kMaxPasswordFileBytes,
                    const std::string& tooLong = kPasswordTooLong)
{
    // Up to a line end, the end of the file or one byte past the limit.
    const TSecret head = ReadFileHead(fileName, limit, "\r\n");
    std::string_view line = head.View();
    if (line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    const std::size_t end = line.find_first_of("\r\n");
    if (end == std::string_view::npos && head.View().size() > limit)
        throw Exception(tooLong);
    TSecret password;
    password.Append(line.substr(0, end));
    return password;
}

TSecret AskTerminal(const TPasswordSource& source, const char* prompt)
{
    std::optional<TSecret> typed = ReadHiddenLine(prompt);
    if (!typed)
        throw Exception(fill_message(kNoTerminalForPassword, {source.variableOption, source.fileOption}));
    return std::move(*typed);
}

}  // namespace

TSecret ObtainPassword(const TPasswordSource& source, const char* prompt, bool confirm)
{
    if (!source.variable.empty()) {
        const std::optional<TSecret> value = TakeEnvironmentSecret(source.variable);
        if (!value)
            throw Exception(fill_message(kEnvironmentVariableNotSet, {source.variable}));
        return PasswordBytes(*value);
    }
    if (!source.file.empty()) {
        if (source.standardInputTaken && IsStandardInput(source.file))
            throw Exception(fill_message(kPasswordFileIsStandardInput, {source.fileOption}));
        return PasswordBytes(FirstLineOf(source.file));
    }

    TSecret typed = AskTerminal(source, prompt);
    TSecret bytes = PasswordBytes(typed);
    if (confirm) {
        const TSecret again = AskTerminal(source, "Repeat the password: ");
        if (again.View() != typed.View())
            throw Exception(kPasswordsDoNotMatch);
    }
    return bytes;
}

TSecret ObtainNewPassphrase(const TPasswordSource& source, const char* prompt)
{
    TSecret passphrase;
    if (!source.variable.empty()) {
        std::optional<std::string> value = EnvironmentValue(source.variable);
        if (!value)
            throw Exception(fill_message(kEnvironmentVariableNotSet, {source.variable}));
        passphrase = TSecret(std::move(*value));
    } else if (!source.file.empty()) {
        if (source.standardInputTaken && IsStandardInput(source.file))
            throw Exception(fill_message(kPasswordFileIsStandardInput, {source.fileOption}));
        passphrase = FirstLineOf(source.file, kMaxPassphraseBytes, PassphraseTooLong());
    } else {
        passphrase = AskTerminal(source, prompt);
        const TSecret again = AskTerminal(source, "Repeat the password: ");
        if (again.View() != passphrase.View())
            throw Exception(kPasswordsDoNotMatch);
    }
    if (!is_valid_utf8(passphrase.View()))
        throw Exception(kPasswordNotUtf8);
    if (passphrase.Empty())
        throw Exception(kPleaseProvideAPassword);
    if (passphrase.Size() > kMaxPassphraseBytes)
        throw Exception(PassphraseTooLong());
    return passphrase;
}

TSecret PasswordBytes(const TSecret& utf8)
{
    if (!is_valid_utf8(utf8.View()))
        throw Exception(kPasswordNotUtf8);
    if (utf8.Empty())
        throw Exception(kPleaseProvideAPassword);
    if (EditLength(utf8.View()) > kMaxPasswordCharacters)
        throw Exception(kPasswordTooLong);
    return TSecret(text_to_bytes(utf8.View()));
}

}  // namespace sealwick
