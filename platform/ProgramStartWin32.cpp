// The command line and the environment on Windows come from the system's
// UTF-16 copies: main()'s arguments and getenv() are in the ANSI code page,
// which cannot hold every name.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/ProgramStart.h"
#include "platform/Win32Names.h"
#include "platform/Wipe.h"

namespace sealwick {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(sys::Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

std::optional<std::string> EnvironmentValue(const std::string& name)
{
    const std::wstring wideName = sys::Wide(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>(std::string());
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(got < size ? got : 0);
    return sys::Utf8(value);
}

namespace {

// Wipes the values of `name` in one of the C library's copies of the
// environment, made at start-up (names compare without case, as on Windows).
template <class Char, class Compare>
void wipeCopies(Char** entries, const std::basic_string<Char>& name, Compare compare)
{
    for (; entries != nullptr && *entries != nullptr; ++entries)
        if (compare(*entries, name.c_str(), name.size()) == 0 && (*entries)[name.size()] == Char('=')) {
            Char* text = *entries + name.size() + 1;
            secure_wipe(text, std::char_traits<Char>::length(text) * sizeof(Char));
        }
}

}  // namespace

// The system's block gets a value of the same length first, which it
// writes in place of the old one, and then loses the variable.
std::optional<TSecret> TakeEnvironmentSecret(const std::string& name)
{
    const std::wstring wideName = sys::Wide(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD got = size == 0 ? 0 : GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(got < size ? got : 0);
    TSecret secret(sys::Utf8(value));
    SetEnvironmentVariableW(wideName.c_str(), std::wstring(value.size(), L'0').c_str());
    secure_wipe(value.data(), value.size() * sizeof(wchar_t));
    wipeCopies(_wenviron, wideName, _wcsnicmp);
    wipeCopies(_environ, name, _strnicmp);
    _wputenv_s(wideName.c_str(), L"");
    SetEnvironmentVariableW(wideName.c_str(), nullptr);
    return secret;
}

}  // namespace sealwick
