// The shared part of the safe commands: their arguments, opening the safe
// and the text form of item names.
#pragma once

#include <memory>
#include <string>

#include "cli/Command.h"
#include "safe/SafeFile.h"

struct TSafeArguments {
    std::string path;
    std::string name;  // UTF-8 text, for the commands that take NAME
    bool force = false;
};

// Puts "safe NAME" on the command line with the argument SAFE, and NAME when
// `takesItemName`. `work` becomes the program's run on parsing. Returns the
// subcommand and the arguments it fills.
struct TSafeSubcommand {
    CLI::App* command;
    std::shared_ptr<TSafeArguments> arguments;
};
TSafeSubcommand AddSafeSubcommand(TCli& cli, CLI::App& safe, const char* name, const char* description,
                            bool takesItemName,
                            std::function<int(const TCliOptions&, const TSafeArguments&)> work);

// The safe at `path` with the command's method and password. Raises
// EFOpenError when there is no such file, and Exception "Could not open
// safe" or "Invalid password for this safe" when it does not open.
TSafeFile OpenSafe(const std::string& path, const TCliOptions& options);

// An item name or value given as UTF-8 text, as the safe holds it (through
// the text codec, as the window's controls do); `what` names it when the
// text is not UTF-8.
std::string SafeTextBytes(std::string_view utf8, const char* what);

// Raises Exception saying that the safe holds no item `name` (UTF-8).
[[noreturn]] void ThrowMissingItem(const std::string& name);
