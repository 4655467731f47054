// The child on POSIX systems: posix_spawn, pipes and pseudo-terminals.
#include "CliRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Bounds the reading loop of Run. A child still running then is killed with SIGKILL (9), so its
// status comes out as 128 + 9 = 137.
constexpr auto kTimeLimit = std::chrono::seconds(60);

// The first two uses put just that output stream on the pseudo-terminal; the last two make it the
// child's controlling terminal, ControllingAndInput with standard input on it as well.
enum class TTerminalUse { None, StandardError, StandardOutput, Controlling, ControllingAndInput };

struct TPipe {
    int read = -1;
    int write = -1;
    TPipe()
    {
        int fds[2];
        // Close-on-exec keeps both ends out of the child except where a dup2 action copies one. A
        // child holding the write end of its own standard input would never see that input end.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        read = fds[0];
        write = fds[1];
    }
};

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // -1 marks the descriptor as done: a second close does nothing, and the loop in Run stops
    // polling it.
    fd = -1;
}

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra)
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string item(*entry);
        const std::string key = item.substr(0, item.find('='));
        // Names that `extra` sets are left out here and added below, so the child does not find an
        // old and a new value under one name.
        if (key != "SEALWICK_RIJNDAEL_KEY" && extra.count(key) == 0)
            env.push_back(item);
    }
    for (const auto& [key, value] : extra)
        env.push_back(key + "=" + value);
    return env;
}

// The pointers lead into the strings' own storage, so `strings` must outlive the list and stay
// unchanged until the child is started. The null at the end is what argv and envp require.
std::vector<char*> PointerList(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (std::string& s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Reads what is there; false at the end (a pseudo-terminal ends with EIO).
bool Drain(int fd, std::string& into)
{
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // An interrupted read or one with nothing ready is not the end; the next poll tries again.
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Starts the program, then feeds its input and collects its outputs in a single poll loop, so that
// neither side blocks the other on a full pipe. Prompts are answered in order as they show on the
// controlling terminal. `terminalText` may be null when the caller has no use for that text.
TCliResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& input,
               const std::map<std::string, std::string>& extraEnv, TTerminalUse terminalUse,
               const std::vector<std::pair<std::string, std::string>>& prompts, std::string* terminalText)
{
    // A child may exit without reading its input. With SIGPIPE ignored, the write then fails with
    // EPIPE instead of ending the test process.
    static const bool pipeIgnored = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)pipeIgnored;

    TPipe in, out, err;
    int master = -1;
    int slave = -1;
    std::string slaveName;
    if (terminalUse != TTerminalUse::None) {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process
        // itself.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        slaveName = ::ptsname(master);
        // For a controlling terminal the parent opens no slave: the child has to open it by name
        // itself.
        if (terminalUse == TTerminalUse::StandardError || terminalUse == TTerminalUse::StandardOutput)
            slave = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A descriptor copied by dup2 loses close-on-exec, so the copies at 0, 1 and 2 survive into
    // the program while the originals close.
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
    const bool outOnTerminal = terminalUse == TTerminalUse::StandardOutput;
    posix_spawn_file_actions_adddup2(&actions, outOnTerminal ? slave : out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave >= 0 && !outOnTerminal ? slave : err.write, STDERR_FILENO);
    const bool controlling =
        terminalUse == TTerminalUse::Controlling || terminalUse == TTerminalUse::ControllingAndInput;
    if (controlling) {
        // Opened by the new session's leader, the terminal becomes its
        // controlling terminal. Descriptor 3 stays open: were the terminal
        // closed for a moment, the master would see the end and hang up.
        posix_spawn_file_actions_addopen(&actions, 3, slaveName.c_str(), O_RDWR, 0);
        // The actions run in the order they were added, so this replaces the pipe put on standard
        // input above.
        if (terminalUse == TTerminalUse::ControllingAndInput)
            posix_spawn_file_actions_adddup2(&actions, 3, STDIN_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The session is created before the file actions run, so the child is already a session leader
    // when it opens descriptor 3.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = ChildEnvironment(extraEnv);
    std::vector<char*> argv = PointerList(argStrings);
    std::vector<char*> envp = PointerList(envStrings);
    pid_t pid = -1;
    // A bare name is looked for on the search path (posix_spawnp), as a
    // shell does.
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent gives up the child's ends. While it held a write end or the slave itself, reading
    // the other side would never come to an end.
    CloseFd(in.read);
    CloseFd(out.write);
    CloseFd(err.write);
    CloseFd(slave);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    TCliResult result;
    std::string terminal;
    std::size_t written = 0;
    std::size_t promptIndex = 0;
    std::size_t searchFrom = 0;
    if (input.empty())
        CloseFd(in.write);
    else
        // A blocking write of the whole input would wait for a child that
        // waits in turn for its output to be read.
        ::fcntl(in.write, F_SETFL, O_NONBLOCK);
    // Standard error is read from its pipe or from the terminal it is on; a
    // controlling terminal is read apart.
    int errFd = err.read;
    int termFd = -1;
    // errFd now owns this descriptor; clearing the member leaves one variable to close it.
    err.read = -1;
    if (terminalUse == TTerminalUse::StandardError) {
        // After the swap errFd reads the terminal and `master` holds the unused pipe end, which is
        // closed.
        std::swap(errFd, master);
        CloseFd(master);
    } else if (terminalUse == TTerminalUse::StandardOutput) {
        CloseFd(out.read);
        std::swap(out.read, master);
    } else if (controlling) {
        std::swap(termFd, master);
    }
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    // Input still unwritten does not keep the loop going; it ends once every output has ended.
    while (out.read >= 0 || errFd >= 0 || termFd >= 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            break;
        }
        std::vector<pollfd> fds;
        if (in.write >= 0)
            fds.push_back({in.write, POLLOUT, 0});
        for (const int fd : {out.read, errFd, termFd})
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
        // The 100 ms limit wakes the loop for the deadline check even when the child is silent.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR)
            break;
        for (const pollfd& p : fds) {
            // poll reports hang-ups and errors unasked, so a nonzero value other than POLLIN also
            // leads to the read or write that finds the end.
            if (p.revents == 0)
                continue;
            if (p.fd == in.write) {
                const ssize_t n = ::write(in.write, input.data() + written, input.size() - written);
                if (n > 0)
                    written += static_cast<std::size_t>(n);
                // Closing after the last byte gives the child its end of input. A full pipe
                // (EAGAIN) waits for the next round; another error, such as EPIPE, gives up the
                // rest.
                if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
                    CloseFd(in.write);
            } else if (p.fd == out.read) {
                if (!Drain(out.read, result.out))
                    CloseFd(out.read);
            } else if (p.fd == errFd) {
                if (!Drain(errFd, result.err))
                    CloseFd(errFd);
            } else if (p.fd == termFd) {
                if (!Drain(termFd, terminal)) {
                    CloseFd(termFd);
                    continue;
                }
                if (promptIndex < prompts.size()) {
                    // The whole text is searched, so a prompt split over two reads is still found.
                    // searchFrom skips prompts already answered: "Password: " found at 0 moves it
                    // to 10, and the same prompt must show again to get another answer.
                    const std::size_t at = terminal.find(prompts[promptIndex].first, searchFrom);
                    if (at != std::string::npos) {
                        const std::string answer = prompts[promptIndex].second + "\n";
                        if (::write(termFd, answer.data(), answer.size()) < 0)
                            throw std::runtime_error("cannot type on the terminal");
                        searchFrom = at + prompts[promptIndex].first.size();
                        ++promptIndex;
                    }
                }
            }
        }
    }
    // A child can close its outputs and still be reading its input. Closing in.write before
    // waitpid lets it see the end rather than wait for ever.
    CloseFd(in.write);
    CloseFd(out.read);
    CloseFd(errFd);
    CloseFd(termFd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // An exit with 2 gives 2; an end by signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (terminalText != nullptr)
        *terminalText = terminal;
    return result;
}

}  // namespace

TCliResult RunCli(const TCliRun& run)
{
    // stderrTerminal wins when both are set.
    const TTerminalUse use = run.stderrTerminal   ? TTerminalUse::StandardError
                             : run.stdoutTerminal ? TTerminalUse::StandardOutput
                                                  : TTerminalUse::None;
    return Run(SEALWICK_CLI_PATH, run.args, run.input, run.env, use, {}, nullptr);
}

std::optional<unsigned> PermissionBits(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw std::runtime_error("cannot stat " + path);
    // Drops the file type and keeps the set-id, sticky and rwx bits: 0100600 becomes 0600.
    return info.st_mode & 07777;
}

bool CommandLineCarriesBytes()
{
    return true;
}

std::optional<long> ChildrenPeakKiB()
{
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    // On Linux this is in KiB and is the largest single child, not a sum. It covers children
    // already waited for, which Run does before it returns.
    return children.ru_maxrss;
}

const char* WhyNoTerminal()
{
    // Null lets SKIP_WITHOUT_TERMINAL go on with the test.
    return nullptr;
}

TCliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& input,
                            const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
                            std::string& terminal)
{
    return Run(SEALWICK_CLI_PATH, args, input, {}, TTerminalUse::Controlling, promptsAndAnswers, &terminal);
}

TCliResult RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                   const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers)
{
    // Run fills this, but the caller gets only the result.
    std::string terminal;
    return Run(program, args, input, {}, promptsAndAnswers.empty() ? TTerminalUse::None : TTerminalUse::Controlling,
               promptsAndAnswers, &terminal);
}

bool ToolInstalled(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t from = 0; from <= folders.size();) {
        // For "/usr/bin:/bin" (13 characters) `end` is 8 and then 13; `from` goes 0, 9, 14, and 14
        // is past the size, which ends the loop. The min turns "no colon left" into the end of the
        // text.
        const std::size_t end = std::min(folders.find(':', from), folders.size());
        if (::access((folders.substr(from, end - from) + "/" + program).c_str(), X_OK) == 0)
            return true;
        from = end + 1;
    }
    return false;
}

TCliResult RunCliOnTerminalInput(const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
                                 std::string& terminal)
{
    // With empty input the pipe is closed at once; the child reads the terminal instead, where the
    // answers are typed.
    return Run(SEALWICK_CLI_PATH, args, {}, {}, TTerminalUse::ControllingAndInput, promptsAndAnswers, &terminal);
}
