// The hidden prompt on Windows: the console itself (CONIN$ and CONOUT$,
// whatever standard input and output are), its echo turned off through the
// console mode and turned on again on every way out, Ctrl+C included.
#include <windows.h>

#include <atomic>
#include <string>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Terminal.h"
#include "platform/Win32Names.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

// The console input to restore from the control handler, which runs on a
// thread of its own.
std::atomic<HANDLE> gConsoleInput{nullptr};
DWORD gSavedMode = 0;

void writeConsole(HANDLE console, const std::wstring& text)
{
    DWORD written = 0;
    WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Ctrl+C, Ctrl+Break or the console closing while the prompt waits: the
// echo comes back before the system ends the program.
BOOL WINAPI restoreOnControl(DWORD)
{
    const HANDLE input = gConsoleInput.load();
    if (input != nullptr)
        SetConsoleMode(input, gSavedMode);
    return FALSE;  // the next handler (the system's: end the program) runs
}

class TConsoleHandle {
public:
    explicit TConsoleHandle(const wchar_t* name)
        : handle_(CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr))
    {}
    ~TConsoleHandle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    TConsoleHandle(const TConsoleHandle&) = delete;
    TConsoleHandle& operator=(const TConsoleHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// A line read with echo off (or on, when `echo`) for its lifetime, on every
// way out.
class TEchoOff {
public:
    TEchoOff(HANDLE input, bool echo) : input_(input)
    {
        GetConsoleMode(input, &gSavedMode);
        gConsoleInput.store(input);
        SetConsoleCtrlHandler(restoreOnControl, TRUE);
        const DWORD lines = gSavedMode | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
        SetConsoleMode(input, echo ? lines | ENABLE_ECHO_INPUT : lines & ~DWORD{ENABLE_ECHO_INPUT});
    }
    ~TEchoOff()
    {
        SetConsoleMode(input_, gSavedMode);
        SetConsoleCtrlHandler(restoreOnControl, FALSE);
        gConsoleInput.store(nullptr);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    HANDLE input_;
};

std::optional<TSecret> ReadLine(const char* prompt, bool echo)
{
    const TConsoleHandle input(L"CONIN$");
    const TConsoleHandle output(L"CONOUT$");
    DWORD mode = 0;
    if (input.Get() == INVALID_HANDLE_VALUE || GetConsoleMode(input.Get(), &mode) == 0)
        return std::nullopt;

    std::wstring typed;
    {
        const TEchoOff echoOff(input.Get(), echo);
        writeConsole(output.Get(), sys::Wide(prompt));
        // Read until the line end; a long line comes in several reads.
        for (;;) {
            wchar_t chunk[256];
            DWORD got = 0;
            if (ReadConsoleW(input.Get(), chunk, 256, &got, nullptr) == 0) {
                secure_wipe(typed.data(), typed.size() * sizeof(wchar_t));
                throw Exception(kCannotReadTerminal);
            }
            const std::wstring_view part(chunk, got);
            const std::size_t end = part.find_first_of(L"\r\n");
            const std::size_t keep = std::min(part.size(), end);
            if (typed.size() + keep > typed.capacity()) {
                std::wstring larger;
                larger.reserve(2 * (typed.size() + keep));
                larger = typed;
                secure_wipe(typed.data(), typed.size() * sizeof(wchar_t));
                typed.swap(larger);
            }
            typed.append(part.substr(0, keep));
            secure_wipe(chunk, sizeof chunk);
            if (got == 0 || end != std::wstring_view::npos)
                break;
        }
    }
    // The line end the user typed was not echoed.
    if (!echo)
        writeConsole(output.Get(), L"\r\n");
    TSecret line(sys::Utf8(typed));
    secure_wipe(typed.data(), typed.size() * sizeof(wchar_t));
    return line;
}

}  // namespace

std::optional<TSecret> ReadHiddenLine(const char* prompt)
{
    return ReadLine(prompt, false);
}

std::optional<TSecret> ReadTerminalLine(const char* prompt)
{
    return ReadLine(prompt, true);
}

}  // namespace sealwick
