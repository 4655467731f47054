// A file written whole or not at all.
#pragma once

#include <memory>
#include <string>

#include "platform/Stream.h"

// Writes a new file in the target's folder, without a name where the system
// allows it (else under a temporary name), and puts it in place of the
// target in one step only when Commit succeeds. Until then
// the target is untouched; if the object dies uncommitted (an error, a
// cancel), the temporary file is removed. Every failure raises
// EFCreateError with `errorName` (the name the user knows), never the
// temporary name. A target that is a folder or a read-only file fails at
// construction, before anything is written.
//
// With TTargetRule::MustNotExist the file takes the target's name only if no
// file has it: a file that appeared there after the caller looked (another
// program's) is never replaced; EFExistsError says so, at construction or at
// the commit, and the other file stays as it is.
enum class TTargetRule { Replace, MustNotExist };

class TAtomicFile {
public:
    // `newFileMode` is the permission of a file that did not exist before
    // (further narrowed by the umask); an existing target keeps its own.
    TAtomicFile(const std::string& target, const std::string& errorName, unsigned newFileMode = 0666,
                TTargetRule rule = TTargetRule::Replace);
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

    // Flushes the data to the disk, closes the file and renames it over the
    // target (or, with MustNotExist, names it so only if the name is free),
    // then flushes the folder.
    void Commit();

private:
    std::string target_;
    std::string errorName_;
    std::string tempName_;
    std::unique_ptr<TFileStream> stream_;
    TTargetRule rule_;
    bool committed_ = false;
    bool unnamed_ = false;  // the file has no name yet (see TemporaryName)
};
