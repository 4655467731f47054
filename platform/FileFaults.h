// A seam for tests that make the disk fail. Production code never sets it.
#pragma once

#include <cstddef>
#include <functional>

namespace sealwick {

// The file operations a test can make fail.
enum class TFileOp {
    Write,  // one write call of a file stream
    Flush,  // flushing a file's data to the disk
    Rename,  // putting a finished file in place of the old one
};

// Asked before each such operation. Returns 0 to let it run, otherwise the
// errno value the operation fails with. For a write it may also shorten the
// write: set `*allowed` below the requested size to simulate a disk that
// takes only part of it.
using TFileFaultHook = std::function<int(TFileOp op, std::size_t requested, std::size_t* allowed)>;

// Installs (or, with an empty function, removes) the hook for all threads.
void SetFileFaultHook(TFileFaultHook hook);

// Consulted by the file layer. Returns the errno to fail with, or 0.
int FileFault(TFileOp op, std::size_t requested, std::size_t* allowed);

}  // namespace sealwick
