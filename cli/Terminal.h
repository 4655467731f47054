// Asking for a secret on the controlling terminal, without echo.
#pragma once

#include <optional>

#include "platform/Secret.h"

namespace sealwick {

// Shows `prompt` on the controlling terminal and reads one line there with
// echo off (its line end not included). Standard input and output are not
// touched, so they stay free for data. None when the process has no
// terminal. The terminal's settings come back also when a signal ends the
// program during the read.
std::optional<TSecret> ReadHiddenLine(const char* prompt);

}  // namespace sealwick
