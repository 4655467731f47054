// What a program was started with: its arguments and its environment, as
// UTF-8 text whatever the system's own form.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Secret.h"

namespace sealwick {

// The arguments, the program's name first. On POSIX systems those of
// main(); on Windows the command line as the system keeps it (UTF-16),
// split as the C library splits it and converted to UTF-8, so that every
// name can be given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of the environment variable `name`, as UTF-8 on Windows; none
// when it is not set. Not for secrets: see TakeEnvironmentSecret.
std::optional<std::string> EnvironmentValue(const std::string& name);

// The secret in the environment variable `name` (as UTF-8 on Windows), or
// none when it is not set. Once read, the value is overwritten where the
// process keeps it (on Linux also what /proc/PID/environ shows) and the
// variable is removed, so that neither a look at the process nor a program
// it starts finds it.
std::optional<TSecret> TakeEnvironmentSecret(const std::string& name);

}  // namespace sealwick
