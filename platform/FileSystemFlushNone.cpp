// Systems without a flush of a whole file system that reports the errors of
// each file: every file is flushed on its own.
#include "platform/FileSystemFlush.h"

namespace sealwick {

std::optional<std::uint64_t> WholeFlushFileSystem(int)
{
    return std::nullopt;
}

bool FlushFileSystem(int)
{
    return false;
}

}  // namespace sealwick
