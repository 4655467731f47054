// The operating system as the platform layer's portable code uses it: the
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

// The cores this process may run on.
unsigned UsableCores();

}  // namespace sys

}  // namespace sealwick
