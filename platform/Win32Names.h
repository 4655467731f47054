// Windows only: names and errors at the boundary of the system. Names are
// UTF-8 inside the program and UTF-16 for the system's wide-character calls.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace sealwick {

namespace sys {

// UTF-8 to UTF-16 and back (invalid sequences become U+FFFD).
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// A file name for the system's wide calls: UTF-16, and a long name (past
// MAX_PATH) made absolute under the \\?\ prefix, which lifts the limit.
std::wstring WidePath(const std::string& utf8);

// The errno value nearest to the Windows error `error`, so that a reason
// reads the same as on other systems.
int ErrnoOf(DWORD error);
// Sets errno from GetLastError(); for a failing call's return path. With
// the name the call was given, a path that runs through a file (where
// Windows says only "path not found") is ENOTDIR, as elsewhere.
void SetErrnoFromLastError();
void SetErrnoFromLastError(const std::wstring& path);

}  // namespace sys

}  // namespace sealwick
