// Runs the built sealwick-cli as a child process, the way a script does.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TCliResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

struct TCliRun {
    std::vector<std::string> args;
    std::string input;  // written to standard input, then closed
    std::map<std::string, std::string> env;  // added to the environment
    bool stderrTerminal = false;  // standard error on a pseudo-terminal
    bool stdoutTerminal = false;  // standard output on one (not with stderrTerminal)
};

// The child runs in a session of its own, without a controlling terminal.
// SEALWICK_RIJNDAEL_KEY is removed from its environment unless `env` sets it.
TCliResult RunCli(const TCliRun& run);

// Shorthand: the arguments and standard input, with the password "secret" in
// SW_PASSWORD (the arguments still have to say --password-env SW_PASSWORD).
TCliResult RunCli(std::vector<std::string> args, std::string input = {});

// Why the program cannot be given a terminal here (stderrTerminal,
// stdoutTerminal, RunCliOnTerminal), or null where it can.
const char* WhyNoTerminal();
// First thing in a test that gives the program a terminal.
#define SKIP_WITHOUT_TERMINAL()                                                                                        \
    do {                                                                                                               \
        if (const char* why = WhyNoTerminal())                                                                         \
            GTEST_SKIP() << why;                                                                                       \
    } while (false)

// Runs with the controlling terminal on a pseudo-terminal and types each of
// `typed` (adding a line end) once the child shows the matching prompt.
// `terminal` receives everything the child wrote to the terminal.
TCliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::string& input,
                            const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
                            std::string& terminal);

// The same with standard input on that terminal too (`input` is what the
// terminal holds before the first prompt, typed ahead).
TCliResult RunCliOnTerminalInput(const std::vector<std::string>& args,
                                 const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers,
                                 std::string& terminal);

#ifndef _WIN32
// Runs another program (a bare name is found on the search path) as
// RunCli runs this one: the modern tools that read what this one writes.
// With prompts, its controlling terminal is a pseudo-terminal on which each
// answer is typed once its prompt shows (as RunCliOnTerminal).
TCliResult RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                   const std::vector<std::pair<std::string, std::string>>& promptsAndAnswers = {});
// Whether `program` is on the search path.
bool ToolInstalled(const std::string& program);
#endif

// A fresh folder (in `parent`), removed with its contents at the end.
class TTempDir {
public:
    explicit TTempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The permission bits of the file at `path`; none where the system has
// none (Windows).
std::optional<unsigned> PermissionBits(const std::string& path);

// Whether the arguments and the environment carry any bytes (POSIX), not
// only text (Windows holds them as UTF-16).
bool CommandLineCarriesBytes();

// The most memory any child that ended so far used at once, in KiB; none
// where the system does not say.
std::optional<long> ChildrenPeakKiB();

// `size` bytes of every value, in a pattern that no block repeats soon.
std::string SampleBytes(std::size_t size);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
