// safe show: an item's value as UTF-8 text, no line end added.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/TextCodec.h"

namespace {

int Show(const TCliOptions& options, const TSafeArguments& arguments)
{
    const std::string name = SafeTextBytes(arguments.name, "item name");
    const TSafeFile safe = OpenSafe(arguments.path, options);
    if (!safe.Contains(name))
        ThrowMissingItem(arguments.name);
    const TSecret value(safe.Show(name));
    const TSecret text(bytes_to_text(value.View()));
    WriteStandardOutput(text.View());
    return kExitSuccess;
}

}  // namespace

void AddSafeShowCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "show", "Write an item's value to standard output", true, Show);
}
