// A file written whole or not at all.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/Stream.h"

namespace sealwick {

// Writes a new file in the target's folder, without a name where the system
// allows it (else under a temporary name), and puts it in place of the
// target in one step only when Commit succeeds. Until then
// the target is untouched; if the object dies uncommitted (an error, a
// cancel), the temporary file is removed. Every failure raises
// EFCreateError with `errorName` (the name the user knows), never the
// temporary name. A target that is a folder, a read-only file (for root
// too), a device or a FIFO (never replaced by a regular file), or a name the
// system would take for another file (sys::NameRefused) fails at
// construction, before anything is written. The new file is readable and
// writable by its owner only while it is written; it gets its permission
// bits (TSaveRules) just before it is put in place.
//
// Replacing a file gives its name a new file: a hard link to the old one
// keeps the old content.

// With TTargetRule::MustNotExist the file takes the target's name only if no
// file has it: a file that appeared there after the caller looked (another
// program's) is never replaced; EFExistsError says so, at construction or at
// the commit, and the other file stays as it is.
enum class TTargetRule { Replace, MustNotExist };

// What a save does with the name it writes to.
struct TSaveRules {
    TTargetRule target = TTargetRule::Replace;
    // A symbolic link at the name: the file it leads to is replaced (the new
    // file is written beside that one, and the link stays a link); when
    // false, the save is refused at construction.
    bool followLinks = true;
    // The new file's permission bits, narrowed by the umask.
    unsigned mode = 0666;
    // A file replaced passes on its permission bits (without set-user-ID,
    // set-group-ID and sticky bits), its group and, where the system allows,
    // its owner, and `mode` is for a new file only. When false, `mode` holds
    // whatever had the name before.
    bool keepExisting = true;
    // The file the target must not be (the input the new file is made
    // from): refused at construction with kOutputIsInput, whatever name
    // leads there.
    std::optional<TFileId> notTheFile = std::nullopt;
};

class TAtomicFile {
public:
    TAtomicFile(const std::string& target, const std::string& errorName, const TSaveRules& rules = {});
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // The stream to write the new content to.
    TFileStream& Stream() { return *stream_; }
    // The name the new file has until it is renamed over the target. Where
    // the system allows, the file has no name at all until Commit, so a
    // process killed meanwhile leaves nothing behind; this is then empty
    // before the commit.
    const std::string& TemporaryName() const { return tempName_; }

    // Makes Commit replace only the file that `isTheFileRead` approves of
    // (asked of a name, links followed; TFileLock::IsLockedFile): the target
    // given must still lead to it, and where the system can, the file
    // replaced is checked in the same step as the rename (platform/System.h,
    // ReplaceChecked). Otherwise nothing is replaced and Commit raises
    // EFChangedError. A save of a file read under a lock uses it, so that a
    // link pointed elsewhere or a file renamed over the target meanwhile is
    // never written over.
    void ReplaceOnly(std::function<bool(const std::string&)> isTheFileRead)
    {
        isTheFileRead_ = std::move(isTheFileRead);
    }

    // Flushes the data to the disk, closes the file and renames it over the
    // target (or, with MustNotExist, names it so only if the name is free),
    // then flushes the folder.
    void Commit();

    // Commits many files with fewer flushes (platform/AtomicBatch.h).
    friend std::vector<std::exception_ptr> CommitTogether(const std::vector<TAtomicFile*>& files);

private:
    // Gives the new file its permission bits (and owner) before the rename;
    // `umask`: the process's (sys::ProcessUmask).
    void setPermissions(unsigned umask);
    // Commit's middle step: names the file, whose data is on the disk, and
    // closes it; the folder is the caller's to flush. With `nameDirectly`,
    // where the system allows, a file whose target is free takes that name
    // at once, without a temporary name that a process killed in between
    // would leave behind.
    void place(bool nameDirectly);
    // The open file.
    std::intptr_t handle() const;
    std::string folder() const;
    // Flushes a folder after names in it changed, so they survive a power cut.
    static void flushFolder(const std::string& folder);

    std::string target_;  // the file to replace: symbolic links followed
    std::string errorName_;
    std::string tempName_;
    std::unique_ptr<TFileStream> stream_;
    TSaveRules rules_;
    std::string given_;  // the target as given, before its links were followed
    std::function<bool(const std::string&)> isTheFileRead_;
    bool committed_ = false;
    bool unnamed_ = false;  // the file has no name yet (see TemporaryName)
};

}  // namespace sealwick
