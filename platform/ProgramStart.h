// What a program was started with: its arguments and its environment, as
// UTF-8 text whatever the system's own form.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sealwick {

// The arguments, the program's name first. On POSIX systems those of
// main(); on Windows the command line as the system keeps it (UTF-16),
// split as the C library splits it and converted to UTF-8, so that every
// name can be given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of the environment variable `name`, as UTF-8 on Windows; none
// when it is not set.
std::optional<std::string> EnvironmentValue(const std::string& name);

}  // namespace sealwick
