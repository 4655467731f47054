// One flush for all the files of a file system, where the system has one
// that is as good as flushing each file (Linux: syncfs).
#pragma once

#include <cstdint>
#include <optional>

namespace sealwick {

// The file system of the open file `fd`, if one flush of it (FlushFileSystem)
// writes the data of every file on it to the disk and reports a failure to
// write any of them; none where the system cannot promise that (each file
// is then flushed on its own).
std::optional<std::uint64_t> WholeFlushFileSystem(int fd);

// Writes everything written so far to the file system of `fd` to the disk;
// false if something could not be written (which file is not told).
bool FlushFileSystem(int fd);

}  // namespace sealwick
