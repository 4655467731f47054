/*
 * Opens /dev/tty, shows a prompt there and reads one line into a TSecret, a character at a time.
 * For a hidden line, a scoped object turns echo off and installs signal handlers; its destructor
 * undoes both, also when the read throws. The saved settings and the descriptor are globals shared
 * with the handler, so only one hidden read may run at a time.
 */
#include "platform/Terminal.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

namespace {

// The terminal to restore from a signal handler; only async-signal-safe
// calls touch them there.
int gTerminal = -1;
termios gSaved;

constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreAndReraise(int signal)
{
    ::tcsetattr(gTerminal, TCSAFLUSH, &gSaved);
    if (::write(gTerminal, "\n", 1) < 0) {
        // Nothing more can be done for the terminal while dying.
    }
    // The signal is blocked while its handler runs, so the raised one stays pending and takes the
    // default action once this returns.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off for its lifetime, on every way out.
class TEchoOff {
public:
    explicit TEchoOff(int fd) : fd_(fd)
    {
        // The handler uses both globals, so they are filled before it is installed, and echo goes
        // off only after that.
        gTerminal = fd;
        ::tcgetattr(fd, &gSaved);
        struct sigaction action {};
        action.sa_handler = RestoreAndReraise;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &action, &previous_[i]);
        termios quiet = gSaved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    // The settings go back before the old handlers do, so a signal in between still leaves echo
    // restored.
    ~TEchoOff()
    {
        ::tcsetattr(fd_, TCSAFLUSH, &gSaved);
        for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
            ::sigaction(kEndingSignals[i], &previous_[i], nullptr);
        gTerminal = -1;
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

private:
    int fd_;
    std::array<struct sigaction, kEndingSignals.size()> previous_{};
};

class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : fd_(fd) {}
    ~TFileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

void WriteText(int fd, const char* text)
{
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        // An interrupted write is tried again; any other failure drops the rest of the text
        // without a report.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::optional<TSecret> ReadLine(const char* prompt, bool echo)
{
    TFileDescriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios probe;
    if (terminal.Get() < 0 || ::tcgetattr(terminal.Get(), &probe) != 0)
        return std::nullopt;

    TSecret line;
    {
        // Stays empty with echo on: that read changes no settings and installs no handlers.
        std::optional<TEchoOff> echoOff;
        if (!echo)
            echoOff.emplace(terminal.Get());
        WriteText(terminal.Get(), prompt);
        for (;;) {
            char c;
            const ssize_t got = ::read(terminal.Get(), &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                throw Exception(kCannotReadTerminal);
            // End of input also ends the line, so Ctrl+D at once gives an empty line, not none.
            if (got == 0 || c == '\n')
                break;
            line.Append(std::string_view(&c, 1));
            c = '\0';
        }
    }
    // The line end the user typed was not echoed.
    if (!echo)
        WriteText(terminal.Get(), "\n");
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
