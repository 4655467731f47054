// safe set: an item's value from standard input; a missing item is added.
#include <optional>

#include "cli/Commands.h"
#include "cli/Escaped.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/StandardStreams.h"
#include "platform/Terminal.h"

namespace sealwick {

namespace {

// The value: on a terminal asked for without echo, one line without its
// line end (as a password is); from a pipe or a file every byte as it is.
TSecret ReadValue(const std::string& name)
{
    if (IsTerminal(TStandard::Input)) {
        const std::string prompt = "Value of " + Escaped(name) + ": ";
        if (std::optional<TSecret> typed = ReadHiddenLine(prompt.c_str()))
            return std::move(*typed);
    }
    return ReadStandardInput();
}

int Set(const TCliOptions& options, const TSafeArguments& arguments)
{
    const std::string name = SafeTextBytes(arguments.name, "item name");
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, true);
    WarnIfPasswordUnused(method);
    const TSecret input = ReadValue(arguments.name);
    const TSecret value(SafeTextBytes(input.View(), "value"));
    ChangeLockedSafe(
        arguments.path, options, method, password, [&](TSafeFile& safe) { safe.Store(name, value.View()); },
        TSafeFile::NameDecryption::LookedUpInText);
    return kExitSuccess;
}

}  // namespace

void AddSafeSetCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "set",
                      "Set an item's value from standard input, or as typed on the terminal (adds a missing item)",
                      true, Set);
}

}  // namespace sealwick
