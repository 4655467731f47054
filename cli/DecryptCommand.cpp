// decrypt: one encrypted text on standard input becomes its bytes.
#include "cli/Commands.h"
#include "cli/StdIo.h"
#include "engine/Operations.h"

namespace sealwick {

namespace {

// The one line end that a text file or an echo adds to the encrypted text.
void DropLineEnd(std::string& text)
{
    if (text.ends_with("\r\n"))
        text.resize(text.size() - 2);
    else if (text.ends_with('\n'))
        text.pop_back();
}

int Decrypt(const TCliOptions& options)
{
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false, true);
    TSecret text = ReadStandardInput();
    DropLineEnd(text.Str());
    // Decrypted whole before anything is written: a failure writes nothing.
    const TSecret plain(decrypt_text(password.Str(), text.Str(), method));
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
