// lock and unlock: each FILE gives FILE.locked (FILE.unlocked) beside it.
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Progress.h"
#include "engine/Operations.h"
#include "platform/Exception.h"

namespace {

using TFileOperation = void (*)(const std::string& password, const std::string& fileName, int method);

struct TFileCommand {
    const char* name;
    const char* verb;  // the bar's label
    bool encrypts;
    TFileOperation operation;
};

constexpr TFileCommand kLock{"lock", "locking", true, lock_file};
constexpr TFileCommand kUnlock{"unlock", "unlocking", false, unlock_file};

// Every file is tried; each failure is reported as it happens.
int RunOnFiles(const TFileCommand& command, const TCliOptions& options, const std::vector<std::string>& files)
{
    const int method = MethodIndex(options.method);
    const TSecret password = CommandPassword(options, command.encrypts);
    if (command.encrypts)
        WarnIfPasswordUnused(method);
    int status = kExitSuccess;
    for (const std::string& file : files) {
        const int fileStatus = RunReportingErrors([&] {
            TFileProgress progress(std::string(command.verb) + " " + file, WantsProgressBar(options.quiet, file));
            command.operation(password.Str(), file, method);
            return kExitSuccess;
        });
        TFileProgress::ReraiseInterrupt();
        if (fileStatus != kExitSuccess)
            status = kExitFailure;
    }
    return status;
}

void AddFileCommand(TCli& cli, const TFileCommand& command, const char* description)
{
    CLI::App* sub = cli.app.add_subcommand(command.name, description);
    auto files = std::make_shared<std::vector<std::string>>();
    sub->add_option("FILE", *files, "The files to work on")->required();
    sub->callback([&cli, &command, files] {
        cli.run = [&cli, &command, files] { return RunOnFiles(command, cli.options, *files); };
    });
}

}  // namespace

void AddFileCommands(TCli& cli)
{
    AddFileCommand(cli, kLock, "Encrypt each FILE into FILE.locked");
    AddFileCommand(cli, kUnlock, "Decrypt each FILE into FILE.unlocked");
}
