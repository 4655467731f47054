#include "cli/SafeCommand.h"

#include <optional>

#include "engine/TextCodec.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Messages.h"
#include "platform/Terminal.h"
#include "safe/LegacyCheck.h"
#include "safe/UserSettings.h"

namespace sealwick {

TSafeSubcommand AddSafeSubcommand(TCli& cli, CLI::App& safe, const char* name, const char* description,
                                  bool takesItemName,
                                  std::function<int(const TCliOptions&, const TSafeArguments&)> work)
{
    CLI::App* command = safe.add_subcommand(name, description);
    // Shared, since the parser's options and the callback still use the arguments after this
    // function has returned.
    auto arguments = std::make_shared<TSafeArguments>();
    command->add_option("SAFE", arguments->path, "The safe file (.sfe)")->required()->type_name("FILE");
    if (takesItemName)
        command->add_option("NAME", arguments->name, "The item's name")->required();
    // Holds cli by reference, so cli must outlive the parse and the run.
    command->callback([&cli, arguments, work = std::move(work)] {
        cli.run = [&cli, arguments, work] { return work(cli.options, *arguments); };
    });
    return {command, arguments};
}

namespace {

// The outcome of opening a safe: nothing when it opened, else the error.
void RequireOpened(TSafeFile::OpenResult result)
{
    switch (result) {
    case TSafeFile::OpenResult::Opened:
        return;
    case TSafeFile::OpenResult::CouldNotOpen:
        throw Exception(kCouldNotOpenSafe);
    case TSafeFile::OpenResult::InvalidPassword:
    case TSafeFile::OpenResult::UnconfirmedCheck:
        break;
    }
    throw Exception(kInvalidPasswordForThisSafe);
}

// Whether the user, asked on the terminal, says that the phrase reads as
// plain words; false without a terminal.
bool ConfirmedOnTerminal(const std::string& phrase)
{
    const std::string question = "This safe was made by the earlier program. Under this password and method its "
                                 "check phrase reads:\n    " +
                                 phrase +
                                 "\nIf that reads as plain words, the password is right. Open the safe and keep "
                                 "the phrase to check passwords by? [y/N] ";
    const std::optional<TSecret> answer = ReadTerminalLine(question.c_str());
    return answer && (answer->View() == "y" || answer->View() == "Y" || answer->View() == "yes");
}

// Opens a safe through `open` (given the confirmed check texts of the
// earlier program's safes, and where to put those a safe holds). The first
// safe of that program is opened only when the user confirms its phrase,
// by --confirm-check or on the terminal; the phrase is then kept in the
// user's settings and the safe opened under it. Without that, nothing is
// opened, so nothing can be saved under an unconfirmed check.
void OpenChecked(const TCliOptions& options,
                 const std::function<TSafeFile::OpenResult(const std::optional<TCheckTexts>&, TCheckTexts*)>& open)
{
    // The settings are read only for a safe of the earlier program, so that
    // settings that cannot be read stand in the way of no other safe.
    TCheckTexts found;
    TSafeFile::OpenResult result = open(std::nullopt, &found);
    if (result != TSafeFile::OpenResult::UnconfirmedCheck) {
        RequireOpened(result);
        return;
    }
    TUserSettings settings;
    if (const std::optional<TCheckTexts> confirmed = ConfirmedLegacyCheck(settings)) {
        result = open(confirmed, nullptr);
    } else {
        if (!options.confirmCheck && !ConfirmedOnTerminal(found.phrase))
            throw Exception(fill_message(kConfirmLegacyCheck, {found.phrase, settings.Path()}));
        ConfirmLegacyCheck(settings, found);
        result = open(found, nullptr);
    }
    RequireOpened(result);
}

}  // namespace

TSafeFile OpenSafe(const std::string& path, const TCliOptions& options, TSafeFile::NameDecryption names)
{
    const TMethod method = MethodNamed(options.method);
    // The safe file would read a missing file as an empty safe, which does
    // not say what is wrong, and would wait on a FIFO for a writer.
    TPathInfo info;
    if (!LookAtPath(path, true, info))
        throw EFOpenError(path, errno);
    if (!info.regular)
        throw EFOpenError(path, kNotRegularFile);
    const TSecret password = CommandPassword(options, false);
    std::optional<TSafeFile> safe;
    OpenChecked(options, [&](const std::optional<TCheckTexts>& check, TCheckTexts* found) {
        return TSafeFile::Open(path, method, password.View(), safe, check, found, names);
    });
    return std::move(*safe);
}

TLockedSafe::TLockedSafe(const std::string& path, const TCliOptions& options, TMethod method, const TSecret& password,
                         TSafeFile::NameDecryption names)
    : lock_(path)
{
    if (!lock_.Exists())
        throw EFOpenError(path, ENOENT);
    // The bytes go into the safe without a copy; a safe of the earlier
    // program, opened a second time once its check is confirmed, is read
    // again, under the same lock.
    std::optional<std::string> bytes = lock_.Read();
    OpenChecked(options, [&](const std::optional<TCheckTexts>& check, TCheckTexts* found) {
        std::string read = bytes ? std::move(*bytes) : lock_.Read();
        bytes.reset();
        return TSafeFile::OpenBytes(path, std::move(read), method, password.View(), safe_, check, found, names);
    });
}

void ChangeLockedSafe(const std::string& path, const TCliOptions& options, TMethod method, const TSecret& password,
                      const std::function<void(TSafeFile&)>& change, TSafeFile::NameDecryption names)
{
    for (int round = 1;; ++round) {
        TLockedSafe safe(path, options, method, password, names);
        change(*safe);
        try {
            safe.Save();
            return;
        } catch (const EFChangedError&) {
            if (round == 10)
                throw;
        }
    }
}

std::string SafeTextBytes(std::string_view utf8, const char* what)
{
    if (!is_valid_utf8(utf8))
        throw Exception(fill_message(kTextNotUtf8, {what}));
    return text_to_bytes(utf8);
}

void ThrowMissingItem(const std::string& name)
{
    throw Exception(fill_message(kNoItemNamed, {name}));
}

}  // namespace sealwick
