// File identities and names on Windows: a volume serial number and a file
// index; names compared in one letter case, as the system compares them.
// Some names reach other files than they spell: the devices' names (in any
// folder, with any extension) and names that end in a dot or a space,
// which the system cuts off.
#include <windows.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/Exception.h"
#include "platform/FileIdentity.h"
#include "platform/System.h"
#include "platform/Win32Names.h"

namespace sealwick {

bool IdOfPath(const std::string& path, TFileId& id)
{
    const std::wstring wide = sys::WidePath(path);
    const HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        sys::SetErrnoFromLastError(wide);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION about{};
    const bool got = GetFileInformationByHandle(h, &about) != 0;
    if (!got)
        sys::SetErrnoFromLastError();
    CloseHandle(h);
    if (!got)
        return false;
    id.volume = about.dwVolumeSerialNumber;
    id.file = (static_cast<std::uint64_t>(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
    return true;
}

namespace sys {

std::string CaseFolded(const std::string& name)
{
    std::wstring wide = Wide(name);
    if (!wide.empty())
        CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Utf8(wide);
}

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return true;
}

// Whether one part of a path is a device's name: the part before its first
// dot, spaces at its end aside ("nul", "Aux.txt", "COM1 .log").
bool isDeviceName(std::string_view part)
{
    std::string_view stem = part.substr(0, part.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view device : kPlain)
        if (sameLetters(stem, device))
            return true;
    // COM1 ... COM9 and LPT1 ... LPT9, also with the superscript digits 1 to 3.
    if (stem.size() < 4 || !(sameLetters(stem.substr(0, 3), "COM") || sameLetters(stem.substr(0, 3), "LPT")))
        return false;
    const std::string_view digit = stem.substr(3);
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

}  // namespace

const char* NameRefused(const std::string& name)
{
    // Names under \\?\ or \\.\ are taken as they are spelt.
    if (name.starts_with("\\\\?\\") || name.starts_with("\\\\.\\") || name.starts_with("//?/") ||
        name.starts_with("//./"))
        return nullptr;
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':')
        rest.remove_prefix(2);  // the drive
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("/\\");
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part.empty() || part == "." || part == "..")
            continue;
        if (part.back() == '.' || part.back() == ' ')
            return kNameEndsInDotOrSpace;
        if (isDeviceName(part))
            return kDeviceName;
    }
    return nullptr;
}

}  // namespace sys

}  // namespace sealwick
