// The standard streams on Windows: the system's handles are used directly,
// so no C library text mode stands between the program and its bytes; only
// a console is treated as text, since it takes and gives characters.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/StandardStreams.h"
#include "platform/Win32Names.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

HANDLE handleOf(TStandard stream)
{
    switch (stream) {
    case TStandard::Input:
        return GetStdHandle(STD_INPUT_HANDLE);
    case TStandard::Output:
        return GetStdHandle(STD_OUTPUT_HANDLE);
    case TStandard::Error:
        break;
    }
    return GetStdHandle(STD_ERROR_HANDLE);
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// How many bytes at the end of `bytes` begin a UTF-8 sequence that is not
// complete yet.
std::size_t incompleteTail(std::string_view bytes)
{
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// The part of a character written last that is still to come, per stream.
std::mutex gConsoleMutex;
std::string gHeldBack[2];

bool writeConsole(HANDLE console, std::string& held, std::string_view bytes)
{
    std::string text = held + std::string(bytes);
    const std::size_t tail = incompleteTail(text);
    held = text.substr(text.size() - tail);
    text.resize(text.size() - tail);
    std::wstring wide = sys::Wide(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        if (WriteConsoleW(console, wide.data() + done, count, &written, nullptr) == 0 || written == 0)
            return false;
        done += written;
    }
    secure_wipe(text.data(), text.size());
    secure_wipe(wide.data(), wide.size() * sizeof(wchar_t));
    return true;
}

// Text typed on a console, converted, waiting to be read.
std::string gTyped;
std::size_t gTypedTaken = 0;
bool gTypedEnd = false;

// One line typed on the console, as UTF-8; false at its end (Ctrl-Z first
// on a line, or the console gone).
bool readConsoleLine(HANDLE console)
{
    std::wstring line(4096, L'\0');
    DWORD got = 0;
    if (ReadConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &got, nullptr) == 0)
        throw Exception(kCannotReadStandardInput);
    line.resize(got);
    const bool end = got == 0 || line.front() == L'\x1A';
    if (!end) {
        secure_wipe(gTyped.data(), gTyped.size());
        gTyped = sys::Utf8(line);
        gTypedTaken = 0;
    }
    secure_wipe(line.data(), line.size() * sizeof(wchar_t));
    return !end;
}

}  // namespace

void PrepareStandardStreams()
{
    // What goes through the C library (CLI11's help, for one) is not
    // translated either.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// A Windows pipe's buffer is fixed by the program that made it.
void WidenPipe(TStandard) {}

bool IsTerminal(TStandard stream)
{
    return isConsole(handleOf(stream));
}

std::size_t ReadStandardInput(void* buffer, std::size_t count)
{
    const HANDLE input = handleOf(TStandard::Input);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return 0;  // no standard input at all reads as an empty one
    if (isConsole(input)) {
        while (!gTypedEnd && gTypedTaken == gTyped.size())
            gTypedEnd = !readConsoleLine(input);
        if (gTypedEnd && gTypedTaken == gTyped.size())
            secure_wipe(gTyped.data(), gTyped.size());  // what was typed may be a secret
        const std::size_t n = std::min(count, gTyped.size() - gTypedTaken);
        std::memcpy(buffer, gTyped.data() + gTypedTaken, n);
        gTypedTaken += n;
        return n;
    }
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    if (ReadFile(input, buffer, want, &got, nullptr) != 0)
        return got;
    // The writing end of a pipe closed: the end of the input.
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
        return 0;
    throw Exception(kCannotReadStandardInput);
}

void WriteStandard(TStandard stream, std::string_view bytes)
{
    const char* failure = stream == TStandard::Error ? "Cannot write standard error" : "Cannot write standard output";
    const HANDLE output = handleOf(stream);
    if (output == nullptr || output == INVALID_HANDLE_VALUE)
        throw Exception(failure);
    if (isConsole(output)) {
        const std::lock_guard<std::mutex> lock(gConsoleMutex);
        if (!writeConsole(output, gHeldBack[stream == TStandard::Error ? 1 : 0], bytes))
            throw Exception(failure);
        return;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (WriteFile(output, bytes.data(), count, &written, nullptr) == 0 || written == 0)
            throw Exception(failure);
        bytes.remove_prefix(written);
    }
}

bool IsStandardInput(const std::string& fileName)
{
    BY_HANDLE_FILE_INFORMATION input{}, named{};
    if (GetFileInformationByHandle(handleOf(TStandard::Input), &input) == 0)
        return false;
    const HANDLE file =
        CreateFileW(sys::WidePath(fileName).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetFileInformationByHandle(file, &named) != 0;
    CloseHandle(file);
    return got && input.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
           input.nFileIndexHigh == named.nFileIndexHigh && input.nFileIndexLow == named.nFileIndexLow;
}

}  // namespace sealwick
