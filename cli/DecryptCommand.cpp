// decrypt: one encrypted text on standard input becomes its bytes.
#include "cli/Commands.h"
#include "cli/StdIo.h"
#include "engine/Operations.h"

namespace sealwick {

namespace {

// The one line end that a text file or an echo adds to the encrypted text.
std::string_view WithoutLineEnd(std::string_view text)
{
    if (text.ends_with("\r\n"))
        text.remove_suffix(2);
    else if (text.ends_with('\n'))
        text.remove_suffix(1);
    return text;
}

int Decrypt(const TCliOptions& options)
{
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, true);
    const TSecret text = ReadStandardInput();
    // Decrypted whole before anything is written: a failure writes nothing.
    const TSecret plain(decrypt_text(password.View(), WithoutLineEnd(text.View()), method));
    WriteStandardOutput(plain.View());
    return kExitSuccess;
}

}  // namespace

void AddDecryptCommand(TCli& cli)
{
    CLI::App* command =
        cli.app.add_subcommand("decrypt", "Decrypt one encrypted text from standard input to standard output");
    command->callback([&cli] { cli.run = [&cli] { return Decrypt(cli.options); }; });
}

}  // namespace sealwick
