// The calls of the atomic file and its batch (platform/System.h) on POSIX
// systems: new files with permission bits, the unnamed files of Linux, the
// rename and the folder's flush.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/System.h"

namespace sealwick {

namespace sys {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Without changing it where the system tells it (changing it, even for a
// moment, would reach other threads' new files).
unsigned ProcessUmask()
{
#if defined(__linux__)
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mask;
    }
#endif
    // Set to the strictest mask meanwhile: another thread's file made in
    // that moment gets fewer rights, never more.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

bool Exists(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

bool IsSymbolicLink(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A relative link is taken from the link's folder.
bool LinkTarget(const std::string& name, std::string& target)
{
    std::string current = name;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = current;
            return true;
        }
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            if (n >= 0)
                errno = ENAMETOOLONG;
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        current = link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

int RefusesReplacement(const std::string& target, bool& notRegular)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode)) {
        notRegular = true;
        return 0;
    }
    // A file that nobody may write is read-only for root as well, whom
    // access() lets write anything.
    if ((st.st_mode & 0222) == 0)
        return EACCES;
    return ::access(target.c_str(), W_OK) != 0 ? errno : 0;
}

THandle CreateNew(const std::string& name, unsigned mode)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Naming the file later goes through /proc, hence none without it.
THandle CreateUnnamed([[maybe_unused]] const std::string& folder, [[maybe_unused]] unsigned mode)
{
#if defined(__linux__) && defined(O_TMPFILE)
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;  // looked at once
    if (!procMounted)
        return kNoHandle;
    int fd;
    do
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoHandle : fd;
#else
    return kNoHandle;
#endif
}

// Straight from the descriptor where the process may (it needs the right
// to look up any file, which root has), else through /proc/self/fd, whose
// walk costs more than the link itself. A refusal of the first way shows
// as ENOENT, like a missing folder: the first way is given up once the
// second has worked where it failed.
bool NameUnnamed(THandle file, const std::string& name)
{
#if defined(__linux__) && defined(AT_EMPTY_PATH)
    static std::atomic<bool> byDescriptorRefused{false};
    const bool tryDescriptor = !byDescriptorRefused.load(std::memory_order_relaxed);
    if (tryDescriptor) {
        if (::linkat(static_cast<int>(file), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT)
            return false;
    }
#endif
    const std::string self = "/proc/self/fd/" + std::to_string(file);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
#if defined(__linux__) && defined(AT_EMPTY_PATH)
    if (tryDescriptor)
        byDescriptorRefused.store(true, std::memory_order_relaxed);
#endif
    return true;
}

bool SetPermissions(THandle file, const std::string& target, unsigned mode, unsigned umask, bool keepOld)
{
    const int fd = static_cast<int>(file);
    mode = mode & ~umask & 0777;
    struct stat old {};
    if (keepOld && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 0777;
        // The owner only where the system allows (root, or the owner
        // itself), else at least the group, so that a file shared by a group
        // stays shared. Changing the owner clears set-ID bits, so it goes first.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
}

bool Replace(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

// Swaps the names of two files in one step; false with errno (ENOSYS where
// the system has no such call).
bool Exchange(const std::string& a, const std::string& b)
{
#if defined(__linux__)
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#elif defined(__APPLE__)
    return ::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP) == 0;
#else
    errno = ENOSYS;
    return false;
#endif
}

bool SameFileAt(const std::string& name, const struct stat& file)
{
    struct stat now {};
    return ::lstat(name.c_str(), &now) == 0 && now.st_dev == file.st_dev && now.st_ino == file.st_ino;
}

}  // namespace

TCheckedReplace ReplaceChecked(const std::string& from, const std::string& to,
                               const std::function<bool(const std::string&)>& isTheFile)
{
    struct stat ours {};
    if (::lstat(from.c_str(), &ours) != 0)
        return TCheckedReplace::Failed;
    if (!Exchange(from, to)) {
        if (errno != ENOSYS && errno != EINVAL)
            return TCheckedReplace::Failed;
        // No swap on this system or file system: ask, then rename.
        if (!isTheFile(to))
            return TCheckedReplace::AnotherFile;
        return Replace(from, to) ? TCheckedReplace::Replaced : TCheckedReplace::Failed;
    }
    // `from` now names what `to` named a moment ago.
    if (isTheFile(from)) {
        (void)::unlink(from.c_str());
        return TCheckedReplace::Replaced;
    }
    // Another file had come: it gets its name back, ours comes out again.
    const bool back = Exchange(from, to);
    return back && SameFileAt(from, ours) ? TCheckedReplace::AnotherFile : TCheckedReplace::AnotherFileAtFrom;
}

// A second name that fails if it is taken, then the first one goes.
bool NameExclusively(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    (void)::unlink(from.c_str());
    return true;
}

void Remove(const std::string& name)
{
    std::remove(name.c_str());
}

void FlushFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

std::size_t OpenFileLimit()
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0 || limits.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<std::size_t>(limits.rlim_cur);
}

// Only the soft limit moves, which a process may raise up to the hard one
// (many systems set the soft one at 1024, far below the hard one). Nothing
// in this program waits on files with select(), which a descriptor past
// 1024 would break.
void RaiseOpenFileLimit(std::size_t wanted)
{
    rlimit limits{};
    if (::getrlimit(RLIMIT_NOFILE, &limits) != 0 || limits.rlim_cur == RLIM_INFINITY || limits.rlim_cur >= wanted)
        return;
    limits.rlim_cur = limits.rlim_max == RLIM_INFINITY ? static_cast<rlim_t>(wanted)
                                                       : std::min(limits.rlim_max, static_cast<rlim_t>(wanted));
    (void)::setrlimit(RLIMIT_NOFILE, &limits);
}

std::size_t OpenFileCount()
{
    std::error_code error;
    std::filesystem::directory_iterator fds("/proc/self/fd", error);
    if (error)
        return 16;
    std::size_t open = 0;
    for (auto it = fds; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        ++open;
    }
    return open;
}

}  // namespace sys

}  // namespace sealwick
