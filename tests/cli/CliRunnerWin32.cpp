// The child on Windows: CreateProcessW with pipes for its standard streams
// and no console, so a password can only come from the options.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <stdexcept>
#include <thread>

#include "CliRunner.h"

namespace {

// In milliseconds. RunCli ends a child that outlasts it with exit code 137, the number a killed
// child gives on POSIX.
constexpr DWORD kTimeLimitMs = 120'000;

std::wstring Wide(const std::string& utf8)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The first call only measures, in UTF-16 units; the second fills a string of exactly that
    // size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// The program's path as the build names it; under wine a Unix path is on
// drive Z:.
std::wstring ProgramPath()
{
    std::wstring path = Wide(SEALWICK_CLI_PATH);
    // Backslashes are put in before the drive, so /a/b becomes Z:\a\b; a path that does not start
    // with a slash stays as it is.
    if (path.starts_with(L"/")) {
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

// One argument quoted so that CommandLineToArgvW (and the C library) give
// it back as it is: backslashes are doubled only before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1: one backslash and a quote come out as three
        // backslashes and the quote. Before another character the held-back backslashes go out
        // unchanged.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    // Trailing backslashes stand before the closing quote, so they are doubled too; otherwise the
    // last would escape that quote.
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// Windows compares environment names without regard to case, so ChildEnvironment brings both sides
// to upper case before comparing.
std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// This process's environment without SEALWICK_RIJNDAEL_KEY and the names
// of `extra`, then `extra`: a block of "NAME=value\0" ending in "\0".
std::wstring ChildEnvironment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::wstring> dropped{L"SEALWICK_RIJNDAEL_KEY"};
    for (const auto& [key, value] : extra)
        dropped.push_back(Upper(Wide(key)));
    std::wstring block;
    wchar_t* strings = GetEnvironmentStringsW();
    // Steps over each entry and its NUL; an empty entry marks the end of the block.
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring item(entry);
        // Windows keeps entries whose names begin with "=", such as "=C:=C:\dir". Searching from
        // index 1 gives the name "=C:" instead of an empty one.
        const std::wstring key = Upper(item.substr(0, item.find(L'=', 1)));
        if (std::find(dropped.begin(), dropped.end(), key) == dropped.end())
            block += item + L'\0';
    }
    FreeEnvironmentStringsW(strings);
    for (const auto& [key, value] : extra)
        block += Wide(key) + L'=' + Wide(value) + L'\0';
    return block + L'\0';
}

// Owns one handle, null meaning none, and closes it at the latest in the destructor. It cannot be
// copied, as two owners would close the same handle twice. Out() is for a call that fills an empty
// object; it does not close a handle already held.
class THandle {
public:
    THandle() = default;
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }
    void Close()
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// A pipe whose one end the child inherits.
struct TPipe {
    THandle read, write;
    explicit TPipe(bool childReads)
    {
        // CreatePipe makes both ends inheritable, and the parent's end loses that again below. If
        // the child also held the write end of its own input, it would never see the end of it.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        if (CreatePipe(read.Out(), write.Out(), &inherit, 0) == 0)
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(childReads ? write.Get() : read.Get(), HANDLE_FLAG_INHERIT, 0);
    }
};

void ReadAll(HANDLE from, std::string& into)
{
    char buffer[65536];
    DWORD got = 0;
    // When the last write end closes, ReadFile fails with a broken pipe, which is the normal end
    // here. The five arguments select the Windows function, not the helper of that name in
    // CliRunner.h.
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0)
        into.append(buffer, got);
}

}  // namespace

TCliResult RunCli(const TCliRun& run)
{
    if (run.stderrTerminal || run.stdoutTerminal)
        throw std::runtime_error(WhyNoTerminal());
    TPipe in(true), out(false), err(false);
    // CreateProcessW gets no separate program name, so it takes the first quoted item of this
    // line, which is also the child's argv[0].
    std::wstring line;
    AppendQuoted(line, ProgramPath());
    for (const std::string& argument : run.args) {
        line += L' ';
        AppendQuoted(line, Wide(argument));
    }
    std::wstring environment = ChildEnvironment(run.env);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Makes the child use the three handles below; they reach it because they are inheritable and
    // CreateProcessW is told to pass handles on.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.Get();
    startup.hStdOutput = out.write.Get();
    startup.hStdError = err.write.Get();
    PROCESS_INFORMATION process{};
    // No console: like a child without a controlling terminal elsewhere.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS,
                       environment.data(), nullptr, &startup, &process) == 0)
        throw std::runtime_error("cannot start " SEALWICK_CLI_PATH);
    CloseHandle(process.hThread);
    // The parent's copies of the child's ends must go, or the reader threads would never see their
    // pipes end.
    in.read.Close();
    out.write.Close();
    err.write.Close();

    TCliResult result;
    // Each stream on a thread of its own, so that none waits for another.
    std::thread feeder([&] {
        for (std::size_t done = 0; done < run.input.size();) {
            DWORD written = 0;
            // Pieces of at most 1 MiB keep the count well within a DWORD: 2.5 MiB goes out as 1, 1
            // and 0.5 MiB.
            const auto count = static_cast<DWORD>(std::min<std::size_t>(run.input.size() - done, 1 << 20));
            if (WriteFile(in.write.Get(), run.input.data() + done, count, &written, nullptr) == 0)
                break;
            done += written;
        }
        // Reached after a failed write too, as when the child has stopped reading; it gives the
        // child its end of input.
        in.write.Close();
    });
    std::thread outReader([&] { ReadAll(out.read.Get(), result.out); });
    std::thread errReader([&] { ReadAll(err.read.Get(), result.err); });
    // The wait comes before the joins: ending a stuck child closes its pipe ends, which lets the
    // three threads finish. The results are used only after the joins.
    if (WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 137);
    feeder.join();
    outReader.join();
    errReader.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    result.status = static_cast<int>(code);
    return result;
}

std::optional<unsigned> PermissionBits(const std::string&)
{
    return std::nullopt;
}

bool CommandLineCarriesBytes()
{
    // Tests then pass a password that is not valid UTF-8 through a file.
    return false;
}

std::optional<long> ChildrenPeakKiB()
{
    return std::nullopt;
}

const char* WhyNoTerminal()
{
    // Used both as the skip message of SKIP_WITHOUT_TERMINAL and as the text of the exceptions
    // thrown here.
    return "a Windows test under wine without a terminal can give its child no working console (the handles of "
           "AllocConsole take no console calls there); cli.cross.LinuxAndWindows runs the Windows program on wine's "
           "console on a pseudo-terminal instead";
}

TCliResult RunCliOnTerminal(const std::vector<std::string>&, const std::string&,
                            const std::vector<std::pair<std::string, std::string>>&, std::string&)
{
    // Reached when a test leaves out SKIP_WITHOUT_TERMINAL.
    throw std::runtime_error(WhyNoTerminal());
}

TCliResult RunCliOnTerminalInput(const std::vector<std::string>&,
                                 const std::vector<std::pair<std::string, std::string>>&, std::string&)
{
    throw std::runtime_error(WhyNoTerminal());
}
