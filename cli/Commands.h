// The commands of sealwick-cli. Each puts its subcommand on the program's
// command line.
#pragma once

#include "cli/Command.h"

namespace sealwick {

void AddEncryptCommand(TCli& cli);
void AddDecryptCommand(TCli& cli);
void AddFileCommands(TCli& cli);  // lock and unlock
void AddConvertCommand(TCli& cli);

// The subcommands of "safe".
void AddSafeCreateCommand(TCli& cli, CLI::App& safe);
void AddSafeListCommand(TCli& cli, CLI::App& safe);
void AddSafeShowCommand(TCli& cli, CLI::App& safe);
void AddSafeSetCommand(TCli& cli, CLI::App& safe);
void AddSafeRemoveCommand(TCli& cli, CLI::App& safe);
void AddSafePasswdCommand(TCli& cli, CLI::App& safe);
void AddSafeExportCommand(TCli& cli, CLI::App& safe);
void AddSafeImportCommand(TCli& cli, CLI::App& safe);

}  // namespace sealwick
