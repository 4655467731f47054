// safe export: every item into KeePass XML, to standard output or a new file.
#include "safe/SafeExport.h"
#include "cli/Commands.h"
#include "cli/SafeCommand.h"
#include "cli/StdIo.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"

namespace sealwick {

namespace {

// Builds the whole document in memory before any output, so a safe that does not open leaves
// neither a partial export nor a warning.
int Export(const TCliOptions& options, const TSafeArguments& arguments, const std::string& output)
{
    const bool toStandardOutput = output.empty() || output == "-";
    // Said before the password is asked for: the file would be refused anyway.
    TPathInfo info;
    if (!toStandardOutput && LookAtPath(output, false, info))
        throw EFExistsError(output);
    const TSafeFile safe = OpenSafe(arguments.path, options);
    const TSecret document = ExportSafe(safe);
    std::string warning = kExportNotEncrypted;
    // Lowers the first letter to follow "warning: ", for example 'T' (84) - 65 + 97 = 116, 't'.
    // This holds only while the message starts with an ASCII capital.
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
    // TSafeArguments has no field for the output, so it lives in its own shared string, which the
    // option fills during parsing and the closure reads when the command runs.
    auto output = std::make_shared<std::string>();
    const TSafeSubcommand sub = AddSafeSubcommand(
        cli, safe, "export", "Write every item as KeePass XML (not encrypted), for KeePassXC or KeePass", false,
        [output](const TCliOptions& options, const TSafeArguments& arguments) {
            return Export(options, arguments, *output);
        });
    sub.command
        ->add_option("-o,--output", *output,
                     "A new file (owner-only, never replacing one), or - for standard output (the default)")
        ->type_name("FILE");
}

}  // namespace sealwick
