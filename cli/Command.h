// The shared base of the commands: the options every command reads, the
// password of a command, and the mapping of failures to messages and exit
// statuses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "ciphers/Methods.h"
#include "platform/Secret.h"

namespace sealwick {

// Exit statuses.
enum : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

struct TCliOptions {
    std::string method = "blowfish";
    std::string passwordVariable;
    std::string passwordFile;
    std::string newPasswordVariable;
    std::string newPasswordFile;
    bool quiet = false;
    bool confirmCheck = false;  // --confirm-check: the earlier program's check phrase reads as words
};

// The program's command line and what the chosen command does once the
// line has been parsed. Each command's Add function puts its subcommand on
// `app` and sets `run` from the subcommand's callback.
struct TCli {
    CLI::App app;
    TCliOptions options;
    std::function<int()> run;
};

// The methods' names on the command line (ciphers/Methods.h), and the
// method of one; another name raises "Unknown method NAME".
const std::vector<std::string>& MethodNames();
TMethod MethodNamed(const std::string& name);

// The password of the command (options --password-env, --password-file or
// the terminal). `confirm` asks twice on the terminal: for a password that
// new data is encrypted under. `readsStandardInput`: the command reads its
// data there, so a password file that is standard input is refused (the
// password and the data would each take the other's bytes).
TSecret CommandPassword(const TCliOptions& options, bool confirm, bool readsStandardInput = false);
// The new password of "safe passwd" (--new-password-env, --new-password-file
// or twice on the terminal).
TSecret CommandNewPassword(const TCliOptions& options);
// The new password of a modern format: the KeePass database of "safe export
// --kdbx", the age passphrase of "convert" (the same options, UTF-8 of any
// length; see ObtainNewPassphrase). `readsStandardInput` as for
// CommandPassword.
TSecret CommandNewPassphrase(const TCliOptions& options, bool readsStandardInput = false);
// Whether --new-password-env or --new-password-file was given.
bool NewPasswordGiven(const TCliOptions& options);

// Before encrypting: the one warning line when the method does not use the
// password because no Rijndael key is set.
void WarnIfPasswordUnused(TMethod method);

// "sealwick-cli: MESSAGE" on standard error, control characters escaped.
void ReportError(const std::string& message);

// Runs a command's work: its status, or kExitFailure after reporting what
// it raised.
int RunReportingErrors(const std::function<int()>& work);

}  // namespace sealwick
