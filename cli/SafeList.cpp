// safe list: the item names, one a line, in file order.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/TextCodec.h"

namespace {

int List(const TCliOptions& options, const TSafeArguments& arguments)
{
    const TSafeFile safe = OpenSafe(arguments.path, options);
    TSecret listing;
    for (const std::string& name : safe.Names()) {
        const TSecret text(bytes_to_text(name));
        listing.Append(text.View());
        listing.Append("\n");
    }
    WriteStandardOutput(listing.View());
    return kExitSuccess;
}

}  // namespace

void AddSafeListCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "list", "List the item names, one a line", false, List);
}
