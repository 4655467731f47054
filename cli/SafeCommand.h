// The shared part of the safe commands: their arguments, opening the safe
// and the text form of item names.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "platform/FileLock.h"
#include "safe/SafeFile.h"

namespace sealwick {

struct TSafeArguments {
    std::string path;
    std::string name;  // UTF-8 text, for the commands that take NAME
    bool force = false;
    bool zeroEnds = false;  // safe list -0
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
// EFOpenError when there is no such file or it is no regular file, and
// Exception "Could not open safe" or "Invalid password for this safe" when
// it does not open. A safe of the earlier program opens under the check
// texts the user confirmed (safe/LegacyCheck.h); the first one asks to
// confirm its phrase (--confirm-check, or a question on the terminal) and
// raises Exception saying how when it is not confirmed.
// `names`: see TSafeFile::NameDecryption.
TSafeFile OpenSafe(const std::string& path, const TCliOptions& options,
                   TSafeFile::NameDecryption names = TSafeFile::NameDecryption::AtOpen);

// The safe at `path` opened for a change, its file locked (TFileLock) from
// the reading on until the object dies: a change saved meanwhile is saved
// under the lock, so two programs changing one safe never lose each
// other's changes. Ask for passwords and read the input before: the lock
// makes every other change of the safe wait. Raises as OpenSafe, and
// EFInUseError when another program holds the safe for more than about
// 10 s.
class TLockedSafe {
public:
    TLockedSafe(const std::string& path, const TCliOptions& options, TMethod method, const TSecret& password,
                TSafeFile::NameDecryption names = TSafeFile::NameDecryption::AtOpen);
    TSafeFile& operator*() { return *safe_; }
    TSafeFile* operator->() { return &*safe_; }
    // Saves over exactly the file locked and read (TSafeFile::Save with the
    // lock): EFChangedError, writing nothing, when the path names another.
    void Save() const { safe_->Save(TTargetRule::Replace, &lock_); }

private:
    TFileLock lock_;
    std::optional<TSafeFile> safe_;
};

// Opens the safe at `path` locked (as TLockedSafe does), applies `change`
// and saves it under the lock, over exactly the file that was read: when
// the path names another file by the time of the rename (a link pointed
// elsewhere, a file renamed over the safe), nothing is written and the
// change is made again on the file the path names then, under its lock. A
// path that keeps changing raises EFChangedError after 10 rounds.
void ChangeLockedSafe(const std::string& path, const TCliOptions& options, TMethod method, const TSecret& password,
                      const std::function<void(TSafeFile&)>& change,
                      TSafeFile::NameDecryption names = TSafeFile::NameDecryption::AtOpen);

// An item name or value given as UTF-8 text, as the safe holds it (through
// the text codec, as the window's controls do); `what` names it when the
// text is not UTF-8.
std::string SafeTextBytes(std::string_view utf8, const char* what);

// Raises Exception saying that the safe holds no item `name` (UTF-8).
[[noreturn]] void ThrowMissingItem(const std::string& name);

}  // namespace sealwick
