// safe passwd: the safe re-encrypted under a new password.
#include "cli/Commands.h"
#include "cli/SafeCommand.h"

namespace sealwick {

namespace {

int Passwd(const TCliOptions& options, const TSafeArguments& arguments)
{
    // Both passwords are in hand before ChangeLockedSafe starts, so a failure to get the new one
    // leaves the file as it was. The old password goes to ChangeLockedSafe itself; the new one is
    // used only inside the callback.
    const TMethod method = MethodNamed(options.method);
    const TSecret password = CommandPassword(options, false);
    const TSecret newPassword = CommandNewPassword(options);
    WarnIfPasswordUnused(method);
    ChangeLockedSafe(arguments.path, options, method, password,
                     [&](TSafeFile& safe) { safe.ChangePassword(newPassword.View()); });
    return kExitSuccess;
}

}  // namespace

void AddSafePasswdCommand(TCli& cli, CLI::App& safe)
{
    AddSafeSubcommand(cli, safe, "passwd", "Re-encrypt the safe under a new password", false, Passwd);
}

}  // namespace sealwick
