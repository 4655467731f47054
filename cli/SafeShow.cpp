// safe show: an item's value as UTF-8 text, no line end added.
#include <algorithm>

#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "engine/TextCodec.h"

namespace sealwick {

namespace {

int Show(const TCliOptions& options, const TSafeArguments& arguments)
{
    const std::string name = SafeTextBytes(arguments.name, "item name");
    // Only this item's encrypted name is needed, unless it is missing, and
    // only its section and the validation section are read.
    const TSafeFile safe = OpenSafe(arguments.path, options, TSafeFile::NameDecryption::LookedUpInText);
    // Listed names only: a listed item that the file lacks a value for is
    // Show's error, not a missing item.
    if (!safe.Contains(name)) {
        const auto& names = safe.Names();
        if (std::find(names.begin(), names.end(), name) == names.end())
            ThrowMissingItem(arguments.name);
    }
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

}  // namespace sealwick
