/*
 * Turns parsed options into what a command works with: a method looked up in kMethodTable, and a
 * password obtained through a TPasswordSource that carries the option names along with their
 * values. Failures travel as exceptions until RunReportingErrors turns them into an exit status.
 * On the way it hands the message to ReportError, which escapes it and writes it to standard
 * error.
 */
#include "cli/Command.h"

#include <new>

#include "cli/Escaped.h"
#include "cli/Password.h"
#include "cli/StdIo.h"
#include "engine/Operations.h"
#include "engine/RijndaelKey.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

const std::vector<std::string>& MethodNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> words;
        for (const TMethodEntry& entry : kMethodTable)
            words.emplace_back(entry.word);
        return words;
    }();
    return names;
}

TMethod MethodNamed(const std::string& name)
{
    for (const TMethodEntry& entry : kMethodTable)
        if (entry.word == name)
            return entry.method;
    throw Exception(fill_message(kUnknownMethodNamed, {name}));
}

TSecret CommandPassword(const TCliOptions& options, bool confirm, bool readsStandardInput)
{
    const TPasswordSource source{options.passwordVariable, options.passwordFile, "--password-env", "--password-file",
                                 readsStandardInput};
    return ObtainPassword(source, "Password: ", confirm);
}

TSecret CommandNewPassword(const TCliOptions& options)
{
    const TPasswordSource source{options.newPasswordVariable, options.newPasswordFile, "--new-password-env",
                                 "--new-password-file"};
    return ObtainPassword(source, "New password: ", true);
}

TSecret CommandNewPassphrase(const TCliOptions& options, bool readsStandardInput)
{
    const TPasswordSource source{options.newPasswordVariable, options.newPasswordFile, "--new-password-env",
                                 "--new-password-file", readsStandardInput};
    return ObtainNewPassphrase(source, "New password: ");
}

bool NewPasswordGiven(const TCliOptions& options)
{
    return !options.newPasswordVariable.empty() || !options.newPasswordFile.empty();
}

void WarnIfPasswordUnused(TMethod method)
{
    if (method == TMethod::Rijndael && !rijndael_key_is_set())
        ReportError(std::string("warning: rijndael does not use the password: everything is encrypted under one "
                                "built-in key unless ") +
                    kRijndaelKeyVariable + " is set");
}

void ReportError(const std::string& message)
{
    // RunReportingErrors calls this from inside its handlers, where a new exception would escape
    // it and the exit status would be lost.
    try {
        // A message may repeat a name, which may hold anything.
        WriteStandardError("sealwick-cli: " + Escaped(message) + "\n");
    } catch (const Exception&) {
        // Standard error is gone; there is nowhere left to say it.
    }
}

int RunReportingErrors(const std::function<int()>& work)
{
    try {
        return work();
    } catch (const EAbort&) {
        // An abort gives the failure status without a message.
        return kExitFailure;
    } catch (const Exception& e) {
        // The first matching handler wins, so std::bad_alloc has to stand before std::exception,
        // its base, to get its own wording.
        ReportError(e.Message());
    } catch (const std::bad_alloc&) {
        ReportError("Out of memory");
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    return kExitFailure;
}

}  // namespace sealwick
