// Where a password comes from, and the checks every password passes before it
// reaches the engine.
#pragma once

#include <string>

#include "platform/Secret.h"

namespace sealwick {

// At most one of `variable` and `file` is set; with neither, the terminal is
// asked. The option names go into the message shown when there is no terminal.
struct TPasswordSource {
    std::string variable;
    std::string file;
    const char* variableOption;
    const char* fileOption;
    // The command reads its data from standard input: a password file that
    // is standard input too is refused.
    bool standardInputTaken = false;
};

// The password's bytes for the engine, from the environment variable, the
// first line of the file (its line end and a leading UTF-8 byte-order mark
// excluded; a file is read only so far as a password can reach, so a first
// line too long for one is refused unread) or the terminal with
// `prompt` (asked a second time when `confirm`). Raises Exception when it
// cannot be read or is refused by PasswordBytes.
TSecret ObtainPassword(const TPasswordSource& source, const char* prompt, bool confirm);

// A new password for a modern format (a KeePass master password, an age
// passphrase), from the same sources, asked twice on the terminal: UTF-8
// text of any length up to 1024 bytes, as the modern tools take it, not
// through the text codec. Refuses invalid UTF-8 and the empty password.
TSecret ObtainNewPassphrase(const TPasswordSource& source, const char* prompt);

// The bytes of a password typed as UTF-8 text, through the text codec as the
// window's password edits do. Refuses invalid UTF-8, the empty password and
// more than 8 characters (counted as the window's edits count them).
TSecret PasswordBytes(const TSecret& utf8);

}  // namespace sealwick
