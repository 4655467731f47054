// The command line and the environment on Windows come from the system's
// UTF-16 copies: main()'s arguments and getenv() are in the ANSI code page,
// which cannot hold every name.
#include <windows.h>

#include <shellapi.h>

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
    std::string utf8 = sys::Utf8(value);
    secure_wipe(value.data(), value.size() * sizeof(wchar_t));
    return utf8;
}

}  // namespace sealwick
