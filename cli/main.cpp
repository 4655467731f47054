// sealwick-cli: texts, files and safes of Sealwick from the command line.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Escaped.h"
#include "cli/StdIo.h"
#include "platform/CoreDumps.h"
#include "platform/ProgramStart.h"
#include "platform/StandardStreams.h"

using namespace sealwick;

namespace {

// What the legacy methods protect against, and the way out of them.
constexpr const char* kStrengthNote =
    "The four methods keep a text, file or safe from a casual reader only. The password (at most 8 characters)\n"
    "is the key, with no salt or work factor: at most 95^8, about 2^53, tries find any password of printable\n"
    "characters, and DES has only 2^56 keys. Blowfish is one 64-bit XOR mask per password: one known 8-byte\n"
    "block reveals everything under it. Rijndael uses no password at all unless SEALWICK_RIJNDAEL_KEY is set.\n"
    "For anything that matters: safe export SAFE --kdbx -o NEW.kdbx (a KeePassXC database) and\n"
    "convert --to-age FILE.locked (an age file) move it to strong encryption, with nothing decrypted on disk.";

void AddGlobalOptions(TCli& cli)
{
    CLI::App& app = cli.app;
    TCliOptions& options = cli.options;
    app.add_option("-m,--method", options.method, "The method: the window's Blowfish, DES, Triple DES or Rijndael")
        ->check(CLI::IsMember(MethodNames()))
        ->capture_default_str()
        ->type_name("NAME");
    CLI::Option* variable =
        app.add_option("--password-env", options.passwordVariable, "Take the password from this environment variable")
            ->type_name("VAR");
    CLI::Option* file =
        app.add_option("--password-file", options.passwordFile, "Take the password from the first line of this file")
            ->type_name("FILE");
    variable->excludes(file);
    CLI::Option* newVariable = app.add_option("--new-password-env", options.newPasswordVariable,
                                              "safe passwd, safe export --kdbx, convert: the new password's variable")
                                   ->type_name("VAR");
    CLI::Option* newFile = app.add_option("--new-password-file", options.newPasswordFile,
                                          "safe passwd, safe export --kdbx, convert: the new password's file")
                               ->type_name("FILE");
    newVariable->excludes(newFile);
    app.add_flag("-q,--quiet", options.quiet, "Show no progress");
    app.add_flag("--confirm-check", options.confirmCheck,
                 "A safe of the earlier program: its check phrase reads as plain words, so open it and keep the "
                 "phrase to check passwords by");
    app.set_version_flag("--version", "sealwick-cli " SEALWICK_VERSION);
}

void AddCommands(TCli& cli)
{
    AddEncryptCommand(cli);
    AddDecryptCommand(cli);
    AddFileCommands(cli);
    AddConvertCommand(cli);
    CLI::App* safe = cli.app.add_subcommand("safe", "Work on a safe file (.sfe)");
    safe->require_subcommand(1);
    AddSafeCreateCommand(cli, *safe);
    AddSafeListCommand(cli, *safe);
    AddSafeShowCommand(cli, *safe);
    AddSafeSetCommand(cli, *safe);
    AddSafeRemoveCommand(cli, *safe);
    AddSafePasswdCommand(cli, *safe);
    AddSafeExportCommand(cli, *safe);
    AddSafeImportCommand(cli, *safe);
}

// The new password belongs to the commands that encrypt under one;
// elsewhere it would be ignored without a word.
void CheckNewPasswordUse(const TCli& cli)
{
    const CLI::App* safe = cli.app.get_subcommand("safe");
    for (const CLI::App* taker :
         {safe->get_subcommand("passwd"), safe->get_subcommand("export"), cli.app.get_subcommand("convert")})
        if (taker->parsed())
            return;
    if (NewPasswordGiven(cli.options))
        throw CLI::ValidationError(
            "--new-password-env and --new-password-file are options of safe passwd, safe export --kdbx and convert "
            "only");
}

}  // namespace

int main(int argc, char** argv)
{
    // Passwords and decrypted items live in this process's memory.
    disable_core_dumps();
    PrepareStandardStreams();
    TCli cli{CLI::App("Encrypts texts and files and keeps a password safe, as the Sealwick window does.\n"
                      "Passwords come from --password-env, --password-file or the terminal.",
                      "sealwick-cli"),
             {},
             {}};
    // Options begin with "-" on every system, as the help shows them: on
    // Windows the parser would take any argument beginning with "/" (a
    // rooted name such as /Users/me/a.txt) for an option of its own. The
    // subcommands inherit this.
    cli.app.allow_windows_style_options(false);
    cli.app.footer(kStrengthNote);
    cli.app.require_subcommand(1);
    cli.app.fallthrough();
    cli.app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return "sealwick-cli: " + Escaped(e.what()) + "\nRun with --help for more information.\n";
    });
    AddGlobalOptions(cli);
    AddCommands(cli);
    // Every name arrives as UTF-8, also where the system's own form of the
    // command line is another.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(argument.c_str());
    try {
        cli.app.parse(static_cast<int>(pointers.size()), pointers.data());
        CheckNewPasswordUse(cli);
    } catch (const CLI::ParseError& e) {
        // Help and errors go out as every other text does (UTF-8, or the
        // characters themselves on a Windows console).
        std::ostringstream out, err;
        const int status = cli.app.exit(e, out, err);
        RunReportingErrors([&] {
            WriteStandardOutput(out.str());
            WriteStandardError(err.str());
            return kExitSuccess;
        });
        return status == static_cast<int>(CLI::ExitCodes::Success) ? kExitSuccess : kExitUsage;
    }
    return RunReportingErrors(cli.run);
}
