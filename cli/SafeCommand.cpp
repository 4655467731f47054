#include "cli/SafeCommand.h"

#include <optional>
#include <sys/stat.h>

#include "platform/Exception.h"
#include "platform/TextCodec.h"

TSafeSubcommand AddSafeSubcommand(TCli& cli, CLI::App& safe, const char* name, const char* description,
                            bool takesItemName,
                            std::function<int(const TCliOptions&, const TSafeArguments&)> work)
{
    CLI::App* command = safe.add_subcommand(name, description);
    auto arguments = std::make_shared<TSafeArguments>();
    command->add_option("SAFE", arguments->path, "The safe file (.sfe)")->required()->type_name("FILE");
    if (takesItemName)
        command->add_option("NAME", arguments->name, "The item's name")->required();
    command->callback([&cli, arguments, work = std::move(work)] {
        cli.run = [&cli, arguments, work] { return work(cli.options, *arguments); };
    });
    return {command, arguments};
}

TSafeFile OpenSafe(const std::string& path, const TCliOptions& options)
{
    const int method = MethodIndex(options.method);
    // The safe file would read a missing file as an empty safe, which does
    // not say what is wrong.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw EFOpenError(path);
    const TSecret password = CommandPassword(options, false);
    std::optional<TSafeFile> safe;
    switch (TSafeFile::Open(path, method, password.Str(), safe)) {
    case TSafeFile::OpenResult::Opened:
        return std::move(*safe);
    case TSafeFile::OpenResult::CouldNotOpen:
        throw Exception("Could not open safe");
    case TSafeFile::OpenResult::InvalidPassword:
        break;
    }
    throw Exception("Invalid password for this safe");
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
