// encrypt: the bytes on standard input become one line of encrypted text.
#include "cli/Commands.h"
#include "cli/StdIo.h"
#include "engine/Operations.h"

namespace sealwick {

namespace {

int Encrypt(const TCliOptions& options)
{
    const TMethod method = MethodNamed(options.method);
    // The first true has the password typed twice on the terminal, as new data depends on it; the
    // second says that standard input is taken by the text.
    const TSecret password = CommandPassword(options, true, true);
    WarnIfPasswordUnused(method);
    const TSecret text = ReadStandardInput();
    // The text is encrypted whole before anything is written, so a failure up to here leaves
    // standard output empty.
    const std::string encrypted = encrypt_text(password.View(), text.View(), method);
    WriteStandardOutput(encrypted + "\n");
    return kExitSuccess;
}

}  // namespace

void AddEncryptCommand(TCli& cli)
{
    CLI::App* command =
        cli.app.add_subcommand("encrypt", "Encrypt standard input into one line of encrypted text on standard output");
    command->callback([&cli] { cli.run = [&cli] { return Encrypt(cli.options); }; });
}

}  // namespace sealwick
