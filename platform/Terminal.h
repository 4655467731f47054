// Asking on the terminal the program runs in (on Windows: its console): for
// a secret without echo, for an answer with it.
#pragma once

#include <optional>

#include "platform/Secret.h"

namespace sealwick {

// Shows `prompt` on the controlling terminal and reads one line there with
// echo off (its line end not included), as UTF-8. Standard input and output
// are not touched, so they stay free for data. None when the process has no
// terminal. The terminal's settings come back also when Ctrl+C (or a
// signal) ends the program during the read. Raises Exception when the
// terminal cannot be read.
std::optional<TSecret> ReadHiddenLine(const char* prompt);

// The same with echo on, for an answer that is no secret (yes or no).
std::optional<TSecret> ReadTerminalLine(const char* prompt);

}  // namespace sealwick
