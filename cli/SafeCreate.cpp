// safe create: a new, empty safe; an existing file stays unless --force.
#include <sys/stat.h>

#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "platform/Exception.h"

namespace {

int Create(const TCliOptions& options, const TSafeArguments& arguments)
{
    const int method = MethodIndex(options.method);
    struct stat info {};
    if (!arguments.force && ::lstat(arguments.path.c_str(), &info) == 0)
        throw Exception("File " + arguments.path + " already exists (--force replaces it)");
    const TSecret password = CommandPassword(options, true);
    WarnIfPasswordUnused(method);
    TSafeFile::Create(arguments.path, method, password.Str()).Save();
    return kExitSuccess;
}

}  // namespace

void AddSafeCreateCommand(TCli& cli, CLI::App& safe)
{
    const TSafeSubcommand sub = AddSafeSubcommand(cli, safe, "create", "Create a new, empty safe", false, Create);
    sub.command->add_flag("--force", sub.arguments->force, "Replace an existing file");
}
