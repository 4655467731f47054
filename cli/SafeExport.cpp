// safe export: every item into KeePass XML, to standard output or a new
// file, or into a new KeePass database under a new master password.
#include "safe/SafeExport.h"
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"

namespace sealwick {

namespace {

// The parsed options land in a shared TExportOptions, which the command's work reads when it runs.
// Export either hands over to ExportDatabase or writes the XML itself. Both refuse an output path
// that already exists before OpenSafe asks for the safe's password, and both build the whole
// export in memory before writing any of it.
struct TExportOptions {
    std::string output;
    bool database = false;  // --kdbx
};

int ExportDatabase(const TCliOptions& options, const TSafeArguments& arguments, const std::string& output)
{
    // An omitted --output means standard output for XML, so here the empty string is refused just
    // like "-".
    if (output.empty() || output == "-")
        throw Exception(kKdbxNeedsOutput);
    TPathInfo info;
    if (LookAtPath(output, false, info))
        throw EFExistsError(output);
    const TSafeFile safe = OpenSafe(arguments.path, options);
    // Asked for only once the safe has opened, so a wrong safe password ends the command before a
    // new one is typed.
    const TSecret masterPassword = CommandNewPassphrase(options);
    SaveExport(output, ExportSafeDatabase(safe, masterPassword));
    return kExitSuccess;
}

int Export(const TCliOptions& options, const TSafeArguments& arguments, const TExportOptions& how)
{
    if (how.database)
        return ExportDatabase(options, arguments, how.output);
    // The XML is written unencrypted, so a new password would have no effect; it is refused rather
    // than ignored.
    if (NewPasswordGiven(options))
        throw Exception(kXmlExportTakesNoPassword);
    const std::string& output = how.output;
    const bool toStandardOutput = output.empty() || output == "-";
    // Said before the password is asked for: the file would be refused anyway.
    TPathInfo info;
    if (!toStandardOutput && LookAtPath(output, false, info))
        throw EFExistsError(output);
    const TSafeFile safe = OpenSafe(arguments.path, options);
    const TSecret document = ExportSafe(safe);
    std::string warning = kExportNotEncrypted;
    // Lowers the first letter to follow "warning: ". This holds only while the message starts with
    // an ASCII capital: 'T' (84) - 65 + 97 gives 't' (116).
    warning[0] = static_cast<char>(warning[0] - 'A' + 'a');
    ReportError("warning: " + warning);
    if (toStandardOutput)
        WriteStandardOutput(document.View());
    else
        SaveExport(output, document.View());
    return kExitSuccess;
}

}  // namespace

void AddSafeExportCommand(TCli& cli, CLI::App& safe)
{
    // Shared ownership, because parsing fills these fields and the work reads them after this
    // function has returned; the lambda's copy keeps them alive.
    auto how = std::make_shared<TExportOptions>();
    const TSafeSubcommand sub = AddSafeSubcommand(
        cli, safe, "export",
        "Write every item into a new KeePass database (--kdbx, encrypted under a new master password), or as "
        "KeePass XML (not encrypted), for KeePassXC or KeePass",
        false, [how](const TCliOptions& options, const TSafeArguments& arguments) {
            return Export(options, arguments, *how);
        });
    sub.command
        ->add_option("-o,--output", how->output,
                     "A new file (owner-only, never replacing one), or - for standard output (the default; not "
                     "with --kdbx)")
        ->type_name("FILE");
    sub.command->add_flag("--kdbx", how->database,
                          "A KeePass database (KDBX 4: Argon2id, ChaCha20) under a new master password "
                          "(--new-password-env, --new-password-file or asked twice), which KeePassXC opens");
}

}  // namespace sealwick
