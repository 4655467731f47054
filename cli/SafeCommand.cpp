/*
 * Registers the arguments the safe subcommands share and opens safe files for them. Parsing only
 * stores a closure in cli.run, and main calls it once the whole command line is accepted. Commands
 * that only read go through OpenSafe, which takes no lock, while those that change an existing
 * safe build a TLockedSafe from a password they already have. Both paths turn a failed open into
 * an exception through RequireOpened.
 */
#include "cli/SafeCommand.h"

#include <optional>

#include "engine/TextCodec.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"

namespace sealwick {

TSafeSubcommand AddSafeSubcommand(TCli& cli, CLI::App& safe, const char* name, const char* description,
                                  bool takesItemName,
                                  std::function<int(const TCliOptions&, const TSafeArguments&)> work)
{
    CLI::App* command = safe.add_subcommand(name, description);
    // Shared, since the parser's options and the callback still use the arguments after this
    // function has returned.
    auto arguments = std::make_shared<TSafeArguments>();
    command->add_option("SAFE", arguments->path, "The safe file (.sfe)")->required()->type_name("FILE");
    if (takesItemName)
        command->add_option("NAME", arguments->name, "The item's name")->required();
    // Holds cli by reference, so cli must outlive the parse and the run.
    command->callback([&cli, arguments, work = std::move(work)] {
        cli.run = [&cli, arguments, work] { return work(cli.options, *arguments); };
    });
    return {command, arguments};
}

namespace {

// The outcome of opening a safe: nothing when it opened, else the error.
void RequireOpened(TSafeFile::OpenResult result)
{
    switch (result) {
    case TSafeFile::OpenResult::Opened:
        return;
    case TSafeFile::OpenResult::CouldNotOpen:
        throw Exception(kCouldNotOpenSafe);
    case TSafeFile::OpenResult::InvalidPassword:
        break;
    }
    throw Exception(kInvalidPasswordForThisSafe);
}

}  // namespace

TSafeFile OpenSafe(const std::string& path, const TCliOptions& options)
{
    const TMethod method = MethodNamed(options.method);
    // The safe file would read a missing file as an empty safe, which does
    // not say what is wrong, and would wait on a FIFO for a writer.
    TPathInfo info;
    // errno must be read straight after the failed lookup, before another call can change it.
    if (!LookAtPath(path, true, info))
        throw EFOpenError(path, errno);
    if (!info.regular)
        throw EFOpenError(path, kNotRegularFile);
    // Asked for only after the path checks, so a mistyped file name costs no prompt.
    const TSecret password = CommandPassword(options, false);
    std::optional<TSafeFile> safe;
    RequireOpened(TSafeFile::Open(path, method, password.Str(), safe));
    return std::move(*safe);
}

// The member order matters: lock_ is declared before safe_, so it is taken first and released
// last.
TLockedSafe::TLockedSafe(const std::string& path, TMethod method, const TSecret& password) : lock_(path)
{
    if (!lock_.Exists())
        throw EFOpenError(path, ENOENT);
    // Read through the lock, so the contents being changed are the ones it guards.
    RequireOpened(TSafeFile::OpenBytes(path, lock_.Read(), method, password.Str(), safe_));
}

std::string SafeTextBytes(std::string_view utf8, const char* what)
{
    if (!is_valid_utf8(utf8))
        throw Exception(std::string("The ") + what + " is not valid UTF-8 text");
    return text_to_bytes(utf8);
}

void ThrowMissingItem(const std::string& name)
{
    throw Exception("The safe holds no item named \"" + name + "\"");
}

}  // namespace sealwick
