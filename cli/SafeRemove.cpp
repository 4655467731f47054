// safe remove: deletes one item.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"

namespace sealwick {

namespace {

int Remove(const TCliOptions& options, const TSafeArguments& arguments)
{
    // The name is converted before the password is asked for, so a name that SafeTextBytes refuses
    // ends the command first.
    const std::string name = SafeTextBytes(arguments.name, "item name");
    const TSecret password = CommandPassword(options, false);
    ChangeLockedSafe(
        arguments.path, options, MethodNamed(options.method), password,
        [&](TSafeFile& safe) {
            // Remove returns false for a missing item; the throw then leaves the callback, naming
            // the item as typed.
            if (!safe.Remove(name))
                ThrowMissingItem(arguments.name);
        },
        TSafeFile::NameDecryption::LookedUpInText);
    return kExitSuccess;
}

}  // namespace

void AddSafeRemoveCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "remove", "Remove an item", true, Remove);
}

}  // namespace sealwick
