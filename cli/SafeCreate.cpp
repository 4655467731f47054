// safe create: a new, empty safe; an existing file stays unless --force.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"

namespace sealwick {

namespace {

int Create(const TCliOptions& options, const TSafeArguments& arguments)
{
    const TMethod method = MethodNamed(options.method);
    const auto refuse = [&] { return Exception("File " + arguments.path + " already exists (--force replaces it)"); };
    TPathInfo info;
    if (!arguments.force && LookAtPath(arguments.path, false, info))
        throw refuse();
    const TSecret password = CommandPassword(options, true);
    WarnIfPasswordUnused(method);
    const TSafeFile safe = TSafeFile::Create(arguments.path, method, password.View());
    if (arguments.force) {
        // Replaced under the lock, so that a change in progress is not
        // saved over the new safe.
        const TFileLock lock(arguments.path);
        safe.Save();
        return kExitSuccess;
    }
    try {
        // The name may have been taken since the check above.
        safe.Save(TTargetRule::MustNotExist);
    } catch (const EFExistsError&) {
        throw refuse();
    }
    return kExitSuccess;
}

}  // namespace

void AddSafeCreateCommand(TCli& cli, CLI::App& safe)
{
    const TSafeSubcommand sub = AddSafeSubcommand(cli, safe, "create", "Create a new, empty safe", false, Create);
    sub.command->add_flag("--force", sub.arguments->force, "Replace an existing file");
}

}  // namespace sealwick
