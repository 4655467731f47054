// Child processes for the fault tests: a program started with a given
// standard input and its standard error caught, and work done as an
// ordinary user. Root ignores file permissions, so a test that runs as root
// hands the work to the user "nobody"; where that is impossible the child
// ends with kCannotDropRoot and the test skips.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

constexpr int kCannotDropRoot = 77;

// In a child between fork and exec: become "nobody" when running as root.
// Only calls that are safe there.
inline bool BecomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) == 0 &&
           ::setresuid(nobody, nobody, nobody) == 0 && ::geteuid() != 0;
}

// Runs `work` in a child process as an ordinary user; returns its exit
// status (what `work` returned), kCannotDropRoot, or -1 when it crashed.
inline int RunAsOrdinaryUser(const std::function<int()>& work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(BecomeOrdinaryUser() ? work() : kCannotDropRoot);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program running with a pipe to its standard input and one from its
// standard error; its standard output goes nowhere.
class TProgram {
public:
    // Starts `argv` with `extraEnv` ("NAME=value") added to this process's
    // environment, as an ordinary user when `ordinaryUser`.
    TProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, bool ordinaryUser)
    {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        for (const std::string& e : extraEnv)
            env.push_back(const_cast<char*>(e.c_str()));
        env.push_back(nullptr);

        // A program that ends before it has read its input must not take
        // the test down with it.
        ::signal(SIGPIPE, SIG_IGN);
        int in[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            return;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(null, 1);
            ::dup2(err[1], 2);
            if (ordinaryUser && !BecomeOrdinaryUser())
                ::_exit(kCannotDropRoot);
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(err[1]);
        ::close(null);
        stdin_ = in[1];
        stderr_ = err[0];
    }
    ~TProgram()
    {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        closeStdin();
        if (stderr_ >= 0)
            ::close(stderr_);
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // Writes `text` to the program's standard input and closes it.
    void Feed(const std::string& text)
    {
        for (std::size_t done = 0; stdin_ >= 0 && done < text.size();) {
            const ssize_t n = ::write(stdin_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        closeStdin();
    }

    void Kill(int signal = SIGKILL) { ::kill(pid_, signal); }

    // Waits for the end; returns the raw wait status.
    int Wait()
    {
        if (!waited_) {
            while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {}
            waited_ = true;
        }
        return status_;
    }

    // Everything the program wrote to standard error (waits for its end).
    std::string Errors()
    {
        std::string text;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(stderr_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        Wait();
        return text;
    }

private:
    void closeStdin()
    {
        if (stdin_ >= 0)
            ::close(stdin_);
        stdin_ = -1;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stderr_ = -1;
    int status_ = 0;
    bool waited_ = false;
};
