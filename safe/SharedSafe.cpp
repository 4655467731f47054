#include "safe/SharedSafe.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

namespace {

constexpr std::string_view kSafeExtension = ".sfe";

bool endsWithNoCase(std::string_view text, std::string_view tail)
{
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = text[text.size() - tail.size() + i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != tail[i])
            return false;
    }
    return true;
}

// A file that cannot even be read where the safe is to be saved (a file
// where its folder was, a folder at its name) fails the save: "Cannot
// create file", with the reason the read gave.
EFCreateError SaveError(const std::string& path, const EFOpenError& error)
{
    const std::string opening = EFOpenError(path).Message();
    const std::string& message = error.Message();
    if (message.size() > opening.size() + 2 && message.compare(0, opening.size(), opening) == 0)
        return EFCreateError(path, message.substr(opening.size() + 2));
    return EFCreateError(path);
}

// The copy moves to a new file beside the one it may not replace.
void SaveBeside(TSafeFile& safe, TSafeFileSeen& seen, TSharedSaveResult& result)
{
    std::string text = safe.Text();
    for (int n = 1;; ++n) {
        std::string name = ConflictedCopyName(safe.Path(), n);
        std::optional<TSafeFile> copy;
        if (TSafeFile::OpenBytes(name, text, safe.Method(), safe.Password(), copy, safe.CheckTexts()) !=
            TSafeFile::OpenResult::Opened)
            throw Exception(kSafeCannotBeCopied);  // its own bytes always open again
        try {
            copy->Save(TTargetRule::MustNotExist);
        } catch (const EFExistsError&) {
            if (n < 1000)
                continue;
            throw;
        }
        safe = std::move(*copy);
        seen = std::move(text);
        result.outcome = TSharedSaveResult::Outcome::SavedBeside;
        result.besidePath = std::move(name);
        return;
    }
}

}  // namespace

TSafeFile::OpenResult OpenShared(const std::string& path, std::optional<TMethod> method, std::string_view password,
                                 std::optional<TSafeFile>& safe, TSafeFileSeen& seen,
                                 const std::optional<TCheckTexts>& legacyCheck, TCheckTexts* found,
                                 std::chrono::milliseconds lockWait)
{
    TSafeFileSeen bytes = ReadShared(path, lockWait);
    const auto result =
        TSafeFile::OpenBytes(path, bytes ? *bytes : std::string(), method, password, safe, legacyCheck, found);
    if (result == TSafeFile::OpenResult::Opened)
        seen = std::move(bytes);
    return result;
}

TSafeFileSeen ReadShared(const std::string& path, std::chrono::milliseconds lockWait)
{
    const TFileLock lock(path, lockWait);
    if (!lock.Exists())
        return std::nullopt;
    return lock.Read();
}

bool HasUnsavedChanges(const TSafeFile& safe, const TSafeFileSeen& seen)
{
    return !seen || safe.Text() != *seen;
}

TSharedSaveResult SaveShared(TSafeFile& safe, TSafeFileSeen& seen, std::chrono::milliseconds lockWait)
{
    // A file that appears while a new one is being named (another program
    // creating it meanwhile) is locked and read like any other, next time
    // round.
    for (int attempt = 0;; ++attempt) {
        TSharedSaveResult result;
        std::optional<TFileLock> lock;
        TSafeFileSeen now;
        try {
            lock.emplace(safe.Path(), lockWait);
            if (lock->Exists())
                now = lock->Read();
        } catch (const EFOpenError& error) {
            throw SaveError(safe.Path(), error);
        }

        if (now && now != seen) {
            std::optional<TSafeMergeReport> merged = MergeSafes(seen, safe, *now);
            if (!merged) {
                SaveBeside(safe, seen, result);
                return result;
            }
            result.merged = std::move(*merged);
            if (!result.merged.Empty())
                result.outcome = TSharedSaveResult::Outcome::Merged;
            // The copy now holds everything the file holds: the file is its base.
            seen = std::move(now);
        }
        // A file removed meanwhile leaves the base as it was: should the
        // write fail and the file come back (a folder put back, a sync tool
        // restoring it), what it holds is merged against what it held.

        std::string text = safe.Text();
        try {
            // A removed file is written anew, but never over one that
            // another program made meanwhile; a file is written over only
            // while the path still names it (a link moved or a file renamed
            // over it: the next round merges into the file it names now).
            safe.Save(lock->Exists() ? TTargetRule::Replace : TTargetRule::MustNotExist, &*lock);
        } catch (const EFExistsError&) {
            if (attempt < 100)
                continue;
            throw;
        } catch (const EFChangedError&) {
            if (attempt < 100)
                continue;
            throw;
        }
        seen = std::move(text);
        return result;
    }
}

std::string ConflictedCopyName(const std::string& path, int n)
{
    std::string stem = path;
    if (endsWithNoCase(stem, kSafeExtension))
        stem.resize(stem.size() - kSafeExtension.size());
    return stem + " (conflicted copy" + (n == 1 ? std::string() : " " + std::to_string(n)) + ")" +
           std::string(kSafeExtension);
}

}  // namespace sealwick
