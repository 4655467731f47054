// safe list: the item names, one a line, in file order; on a terminal with
// control characters escaped; with -0 each ended by a zero byte instead.
#include <string_view>

#include "cli/Commands.h"
#include "cli/Escaped.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "engine/TextCodec.h"
#include "platform/StandardStreams.h"

namespace sealwick {

namespace {

int List(const TCliOptions& options, const TSafeArguments& arguments)
{
    const TSafeFile safe = OpenSafe(arguments.path, options);
    // A script reads the names as they are; a person sees every line break
    // or escape sequence in a name written out.
    const bool escape = !arguments.zeroEnds && IsTerminal(TStandard::Output);
    TSecret listing;
    for (const std::string& name : safe.Names()) {
        const TSecret text(bytes_to_text(name));
        if (escape) {
            const TSecret shown(Escaped(text.View()));
            listing.Append(shown.View());
        } else {
            listing.Append(text.View());
        }
        listing.Append(arguments.zeroEnds ? std::string_view("\0", 1) : std::string_view("\n"));
    }
    WriteStandardOutput(listing.View());
    return kExitSuccess;
}

}  // namespace

void AddSafeListCommand(TCli& cli, CLI::App& safe)
{
    const TSafeSubcommand sub = AddSafeSubcommand(cli, safe, "list", "List the item names, one a line", false, List);
    sub.command->add_flag("-0,--null", sub.arguments->zeroEnds,
                          "End each name with a zero byte instead of a line end, for scripts");
}

}  // namespace sealwick
