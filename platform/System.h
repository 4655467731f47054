// The operating system (in this tree "the system" always means it; the
// program Sealwick succeeds is "the earlier program") as the platform
// layer's portable code uses it: the
// calls below are written once for POSIX (the *Posix.cpp files) and once
// for Windows (the *Win32.cpp files), and CMake builds one set. Internal to
// platform/: nothing above it includes this header.
//
// Names are UTF-8 everywhere; the Windows side converts them to UTF-16 at
// the call. A failing call returns a negative value (or false) and leaves
// the reason in errno, Windows errors put into the nearest errno value, so
// that every system words a reason alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace sealwick {

struct TFileInfo;

namespace sys {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using THandle = std::intptr_t;
inline constexpr THandle kNoHandle = -1;

// Opens an existing regular file for reading; while it is open, others may
// read it but not write it where the system enforces that (Windows), and a
// file another program has open for writing is not opened. Sets
// `notRegular` (and returns kNoHandle) for a FIFO, a device or the like; a
// folder fails with EISDIR.
THandle OpenRead(const std::string& name, bool& notRegular);
// Creates the file, or truncates an existing one, for reading and writing;
// nobody else may open it meanwhile where the system enforces that.
THandle Create(const std::string& name);
void Close(THandle file);
// Opens an existing file that is no regular file (a device, a FIFO) for
// writing in order, without creating or truncating anything. Sets
// `regular` (and returns kNoHandle) for a regular file; a folder fails
// with EISDIR.
THandle OpenDevice(const std::string& name, bool& regular);
// Writes what it can of `count` bytes in order; returns how many, or -1.
long long WriteOn(THandle file, const void* buffer, std::size_t count);
// Whether the open file is a terminal (a console on Windows).
bool IsTerminalHandle(THandle file);

// Read and write at `offset` (safe from several threads; whether the
// file's own pointer moves differs between systems). They do what they can
// of `count` bytes and return how many, 0 at the end of the file, or -1.
long long ReadAt(THandle file, void* buffer, std::size_t count, std::int64_t offset);
long long WriteAt(THandle file, const void* buffer, std::size_t count, std::int64_t offset);
std::int64_t Seek(THandle file, std::int64_t position);
std::int64_t Size(THandle file);
bool Info(THandle file, TFileInfo& info);
// The file's data to the disk.
bool Flush(THandle file);
// Hints, without failure: start writing [from, from + bytes) to the disk
// now; set aside the room of [offset, offset + bytes).
void StartWriteBack(THandle file, std::int64_t from, std::int64_t bytes);
void Preallocate(THandle file, std::int64_t offset, std::int64_t bytes);

// A name as the system compares names: in one letter case where the system
// ignores case (Windows), else as it is.
std::string CaseFolded(const std::string& name);
// Why the system would take `name` for another file than it spells (a
// device's name such as NUL or aux.txt, or a part that ends in a dot or a
// space, on Windows), or nullptr. Every file opened or made by name is
// checked first.
const char* NameRefused(const std::string& name);

// The cores this process may run on.
unsigned UsableCores();

// What the atomic file (platform/AtomicFile.h) and its batch ask of the
// system; a failing call leaves the reason in errno.

// Whether anything has the name, a dangling symbolic link included.
bool Exists(const std::string& name);
bool IsSymbolicLink(const std::string& name);
// The file that the symbolic link `name` leads to, through any chain of
// links; it need not exist.
bool LinkTarget(const std::string& name, std::string& target);
// Why the existing `target` may not be replaced by a new file (EISDIR for a
// folder, EACCES or the like for a file made read-only, for root too), or
// 0. Sets `notRegular` (and returns 0) for a device, a FIFO or the like,
// which no new file may replace.
int RefusesReplacement(const std::string& target, bool& notRegular);
// Creates the new file `name` for reading and writing, shared with nobody
// where the system enforces that; fails with EEXIST when the name is taken.
// `mode`: its permission bits, where the system has them.
THandle CreateNew(const std::string& name, unsigned mode);
// A new file without a name in `folder`, which the system frees if the
// process dies before it is named; kNoHandle where the system cannot.
THandle CreateUnnamed(const std::string& folder, unsigned mode);
// Names the file CreateUnnamed made; fails with EEXIST when the name is taken.
bool NameUnnamed(THandle file, const std::string& name);
// The process's umask, where the system has one (else 0). It is read, not
// changed, where the system tells it; reading costs a few calls, so many
// files made at once share one reading.
unsigned ProcessUmask();
// Gives the new `file` its permission bits before it replaces `target`:
// `mode` narrowed by `umask`, or with `keepOld` the bits, group and
// (where allowed) owner of the file at `target`, if there is one.
bool SetPermissions(THandle file, const std::string& target, unsigned mode, unsigned umask, bool keepOld);
// Renames `from` over `to` in one step.
bool Replace(const std::string& from, const std::string& to);
// Replace, but only while `to` is the file `isTheFile` approves of (asked of
// a name, links followed): where the system can swap two names in one step
// (Linux, macOS) by swapping `from` and `to` and asking about the file
// swapped out, which is swapped back when another file had come; elsewhere
// by asking first.
enum class TCheckedReplace {
    Replaced,
    AnotherFile,  // another file was there; nothing changed
    AnotherFileAtFrom,  // swapping back, a third file came: it has the name `from` now (not to be removed)
    Failed,  // errno says why
};
TCheckedReplace ReplaceChecked(const std::string& from, const std::string& to,
                               const std::function<bool(const std::string&)>& isTheFile);
// Gives the file `from` the name `to` only if that is free (else EEXIST);
// the name `from` goes.
bool NameExclusively(const std::string& from, const std::string& to);
void Remove(const std::string& name);
// Flushes a folder after names in it changed, so that they survive a power
// cut, where the system has such a flush; a failure is not reported, since
// it cannot undo the change.
void FlushFolder(const std::string& folder);
// How many files the process may have open (0: no limit to speak of), and
// how many it has open now (where the system lists them, else a guess).
std::size_t OpenFileLimit();
std::size_t OpenFileCount();
// Raises the process's own limit of open files to `wanted` where it is
// lower, as far as the system's hard limit allows; never lowers it.
void RaiseOpenFileLimit(std::size_t wanted);

// The pages of secrets (platform/SecureMemory.h).

std::size_t PageSize();
// Fresh pages of `bytes` (a whole number of pages), zero-filled; nullptr
// when the system has none.
void* MapPages(std::size_t bytes);
// Gives back what MapPages gave, with any lock on it.
void UnmapPages(void* pages, std::size_t bytes);
// Locks the pages against swap; false when the system refuses.
bool LockPages(void* pages, std::size_t bytes);
// Keeps the pages out of core dumps and crash reports where the system can.
void ExcludeFromDumps(void* pages, std::size_t bytes);
// How many bytes the process may lock (SIZE_MAX: no limit).
std::size_t LockLimit();

}  // namespace sys

}  // namespace sealwick
