// Where a program keeps the user's own settings.
#pragma once

#include <string>

namespace sealwick {

// The folder for the user's settings of all programs, as UTF-8: on Windows
// %APPDATA%; on macOS ~/Library/Application Support; on other systems
// $XDG_CONFIG_HOME when it is an absolute name, else ~/.config. The folder
// need not exist yet. Raises Exception when the system names none (no home
// folder is known).
std::string UserConfigFolder();

}  // namespace sealwick
