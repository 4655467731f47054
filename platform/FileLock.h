// An exclusive lock on a file, so that two programs changing the same file
// (two sealwick-cli runs, a window and a command) take turns: each reads the
// file, changes it and saves it while the other waits.
//
// The lock is advisory: it holds back only the programs that ask for it. No
// lock file ever appears beside the locked one, and the system drops the
// lock when its process dies. On POSIX it lives on the open file itself
// (flock). Windows refuses to rename a file over one that is open, so there
// it lives on a named mutex of the machine that the file's identity (volume
// and file ID) names, and no handle of the file stays open while it is held;
// so it holds back the programs of one machine only.
//
// How it is used:
//
//     TFileLock lock(path);               // waits, at most about 10 s
//     std::string bytes = lock.Read();    // the file as it is now
//     ...change the content...
//     TAtomicFile out(path, path, ...);   // the usual atomic save
//     ...write...
//     out.Commit();                       // (while the lock is held)
//     // the lock goes with `lock`
//
// A save renames a new file over the locked one. A program that waited for
// the lock then holds it on the replaced file, which the path no longer
// names: the constructor sees that (the path's file is not the locked one)
// and locks the new file instead. So the lock stays correct across saves,
// and after its own save a holder must only release it: from the rename on
// it covers the replaced file, not the one now at the path.
//
// When no file exists at the path (a new safe, or one removed meanwhile)
// there is nothing to lock: Exists() is false and Read() is empty. Its first
// save must then create the name exclusively (TAtomicFile with
// TTargetRule::MustNotExist), which fails with EFExistsError when another
// program created the file first; that program's content is then to be
// locked and read like any other.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace sealwick {

class TFileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    // Locks the file `path` names (following symbolic links), waiting until
    // the program that holds it lets go, at most `timeout`. Raises
    // - EFInUseError ("File <path> is in use by another program") when the
    //   wait is longer than `timeout` (nothing is held then);
    // - EFOpenError for a path that names something other than a regular
    //   file (a folder, a FIFO, a device), at once and without reading it;
    // - EFOpenError for a file that cannot be opened for reading.
    explicit TFileLock(const std::string& path, std::chrono::milliseconds timeout = kDefaultTimeout);
    // Releases the lock.
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    const std::string& Path() const { return path_; }
    // False when there was no file at the path, and so nothing is locked.
    bool Exists() const { return held_ != nullptr; }
    // Whether the path (its links followed) names the locked file now: a
    // link pointed elsewhere or a file renamed over it makes it name
    // another. False when nothing is locked.
    bool NamesLockedFile() const { return IsLockedFile(path_); }
    // Whether `name` (its links followed) names the locked file; false when
    // nothing is locked. A save under the lock replaces only the file this
    // approves of (TAtomicFile::ReplaceOnly).
    bool IsLockedFile(const std::string& name) const;
    // The locked file's bytes from its start to its end (empty when
    // !Exists()). On POSIX they are read through the lock's own descriptor;
    // on Windows the path is opened for the read (sharing everything) and
    // closed again, so the holder's save can replace the file. Raises
    // EFOpenError when the read fails.
    std::string Read() const;

private:
    // What the system holds while the lock is held (each system's own).
    struct THeld;
    std::string path_;
    std::unique_ptr<THeld> held_;
};

}  // namespace sealwick
