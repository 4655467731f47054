// safe set: an item's value from standard input; a missing item is added.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"

namespace sealwick {

namespace {

int Set(const TCliOptions& options, const TSafeArguments& arguments)
{
    const std::string name = SafeTextBytes(arguments.name, "item name");
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, true);
    WarnIfPasswordUnused(method);
    const TSecret input = ReadStandardInput();
    const TSecret value(SafeTextBytes(input.View(), "value"));
    TLockedSafe safe(arguments.path, options, method, password);
    safe->Store(name, value.Str());
    safe->Save();
    return kExitSuccess;
}

}  // namespace

void AddSafeSetCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "set", "Set an item's value from standard input (adds a missing item)", true, Set);
}

}  // namespace sealwick
