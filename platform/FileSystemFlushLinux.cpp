#include "platform/FileSystemFlush.h"

#include <cerrno>
#include <cstdio>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace sealwick {

namespace {

// syncfs reports the errors of the files it wrote only from Linux 5.8 on;
// before, it said nothing of them.
bool syncfsReportsErrors()
{
    static const bool reports = [] {
        utsname name{};
        int major = 0, minor = 0;
        return ::uname(&name) == 0 && std::sscanf(name.release, "%d.%d", &major, &minor) == 2 &&
               (major > 5 || (major == 5 && minor >= 8));
    }();
    return reports;
}

// Local file systems whose syncfs writes every file's data and waits for
// the disk. Others (network and FUSE file systems among them) may hand the
// data on without waiting, or keep the errors of a file to its own flush.
bool trustedType(long type)
{
    switch (static_cast<unsigned long>(type) & 0xFFFFFFFFul) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:  // nothing to write
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<std::uint64_t> WholeFlushFileSystem(int fd)
{
    struct statfs fs {};
    struct stat st {};
    if (!syncfsReportsErrors() || ::fstatfs(fd, &fs) != 0 || !trustedType(fs.f_type) || ::fstat(fd, &st) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_dev);
}

bool FlushFileSystem(int fd)
{
    return ::syncfs(fd) == 0;
}

}  // namespace sealwick
