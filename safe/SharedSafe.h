// A safe kept open for a long time while other programs may change its file
// (another window, sealwick-cli, a sync tool).
//
// The opener remembers the file's bytes as it read them; every save takes
// the file's lock, and when the file no longer holds those bytes, merges
// the file's changes into the open copy (see SafeMerge.h) before writing.
// A file that no longer opens with the copy's method and password is never
// written over: the copy goes to a new file beside it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "safe/SafeFile.h"
#include "safe/SafeMerge.h"

namespace sealwick {

// The safe file's bytes as this program last read or wrote them; none when
// there was no file.
using TSafeFileSeen = std::optional<std::string>;

// Opens the safe at `path` as TSafeFile::Open does (with `legacyCheck` and
// `found`), reading it under its lock (waiting at most `lockWait`), and sets
// `seen` to the bytes read (none for a path that names no file, which gives
// CouldNotOpen). Raises as TFileLock does.
TSafeFile::OpenResult OpenShared(const std::string& path, std::optional<TMethod> method, std::string_view password,
                                 std::optional<TSafeFile>& safe, TSafeFileSeen& seen,
                                 const std::optional<TCheckTexts>& legacyCheck = {}, TCheckTexts* found = nullptr,
                                 std::chrono::milliseconds lockWait = TFileLock::kDefaultTimeout);

// The file's bytes now, read under its lock; none when there is no file.
TSafeFileSeen ReadShared(const std::string& path, std::chrono::milliseconds lockWait = TFileLock::kDefaultTimeout);

// True when `safe` holds something its file did not hold when last seen.
bool HasUnsavedChanges(const TSafeFile& safe, const TSafeFileSeen& seen);

struct TSharedSaveResult {
    enum class Outcome {
        Saved,  // written; the file held what was seen, or only what the copy held already
        Merged,  // the file's changes merged in (see `merged`), then written
        SavedBeside,  // the file no longer opens with the copy's key: the copy went to `besidePath`
    };
    Outcome outcome = Outcome::Saved;
    TSafeMergeReport merged;
    std::string besidePath;
};

// Saves `safe` to its path under the file's lock (waiting at most
// `lockWait`):
// - the file holds `seen`: `safe` is written over it;
// - the file was removed: `safe` is written anew;
// - the file changed and opens with the safe's method and password: its
//   changes since `seen` are merged into `safe`, which is then written;
// - the file changed and does not open so: it stays as it is; `safe` is
//   written to "<stem> (conflicted copy).sfe" beside it (numbered " 2",
//   " 3", ... when taken) and from then on is the safe of that file.
// The file is written over only while the path names the file locked and
// read: should a link move or a file be renamed over it before the rename,
// the round starts again with the file the path names then.
// On success `seen` holds the bytes written. A failed write raises
// EFCreateError as TSafeFile::Save does; `safe` then already holds any
// merged changes and `seen` the file they came from, so that a later save
// merges nothing twice. Raises EFInUseError when the lock is not had in time
// (nothing has changed then).
TSharedSaveResult SaveShared(TSafeFile& safe, TSafeFileSeen& seen,
                             std::chrono::milliseconds lockWait = TFileLock::kDefaultTimeout);

// The name of the n-th copy beside `path` (n from 1): "my.sfe" gives
// "my (conflicted copy).sfe", then "my (conflicted copy 2).sfe"; a name
// without ".sfe" gets it.
std::string ConflictedCopyName(const std::string& path, int n);

}  // namespace sealwick
