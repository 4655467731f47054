#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Exception.h"
#include "platform/FileFaults.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/Win32Names.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sealwick {

namespace {

std::string randomSuffix()
{
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += digits[rng() % 36];
    return s;
}

[[maybe_unused]] std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of(
#if defined(_WIN32)
        "/\\"
#else
        "/"
#endif
    );
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The temporary name: the target's name cut short enough that the suffix
// still fits within a file name's 255 bytes, so a long target name that is
// itself valid never fails for its temporary twin.
std::string temporaryName(const std::string& target, const std::string& suffix)
{
    constexpr std::size_t kMaxName = 255;
    const auto slash = target.find_last_of(
#if defined(_WIN32)
        "/\\"
#else
        "/"
#endif
    );
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t baseLength = target.size() - baseStart;
    const std::size_t keep = std::min(baseLength, kMaxName - suffix.size());
    return target.substr(0, baseStart + keep) + suffix;
}

// A target that exists and cannot be replaced by a written file: a folder, or
// a file its owner made read-only. Checked before anything is written; the
// reason (an errno value), or 0 when the target may be replaced.
int targetRefusesReplacement(const std::string& target)
{
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(sys::WidePath(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EISDIR;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
#else
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    return ::access(target.c_str(), W_OK) != 0 ? errno : 0;
#endif
}

// Whether anything has the name, a dangling symbolic link included.
bool targetExists(const std::string& target)
{
#if defined(_WIN32)
    return GetFileAttributesW(sys::WidePath(target).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st {};
    return ::lstat(target.c_str(), &st) == 0;
#endif
}

// Readable and writable by the owner only: the new file while it is written.
constexpr unsigned kWritingMode = 0600;

bool isSymbolicLink(const std::string& path)
{
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesW(sys::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

// The file that the symbolic link `path` leads to, through any chain of
// links; it need not exist. A relative link is taken from the link's folder.
std::string linkTarget(const std::string& path, const std::string& errorName)
{
#if defined(_WIN32)
    const HANDLE h = CreateFileW(sys::WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw EFCreateError(errorName, sys::ErrnoOf(GetLastError()));
    std::wstring buffer(32768, L'\0');
    const DWORD n =
        GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= buffer.size())
        throw EFCreateError(errorName, n == 0 ? sys::ErrnoOf(error) : ENAMETOOLONG);
    buffer.resize(n);
    return sys::Utf8(buffer);
#else
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string link(4096, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            throw EFCreateError(errorName, n < 0 ? errno : ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(n));
        current = link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    throw EFCreateError(errorName, ELOOP);
#endif
}

#if !defined(_WIN32)
// The process's umask, without changing it where the system tells it
// (changing it, even for a moment, would reach other threads' new files).
unsigned processUmask()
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
#endif

std::intptr_t createExclusive(const std::string& name, unsigned mode)
{
#if defined(_WIN32)
    (void)mode;  // Windows files have no permission bits
    const std::wstring path = sys::WidePath(name);
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        sys::SetErrnoFromLastError(path);
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(h);
#else
    int fd;
    do
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
#endif
}

#if defined(__linux__) && defined(O_TMPFILE)
// A file without a name in `folder`: if the process dies before it is
// named, the system frees it and nothing is left behind. -1 where the file
// system cannot, or where /proc (needed to name it later) is missing.
int createUnnamed(const std::string& folder, unsigned mode)
{
    if (::access("/proc/self/fd", X_OK) != 0)
        return -1;
    int fd;
    do
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Gives the unnamed file `fd` the name `name`; false if that name is taken
// or the system refuses.
bool nameUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}
#endif

}  // namespace

// The stream's adopting constructor is protected; this gives the atomic file access.
class TTemporaryFileStream : public TFileStream {
public:
    TTemporaryFileStream(std::intptr_t fd, std::string name) : TFileStream(Adopt{}, fd, std::move(name)) {}
    using TFileStream::Descriptor;
};

TAtomicFile::TAtomicFile(const std::string& target, const std::string& errorName, const TSaveRules& rules)
    : target_(target), errorName_(errorName), rules_(rules)
{
    if (rules.target == TTargetRule::MustNotExist && targetExists(target))
        throw EFExistsError(errorName_);
    if (isSymbolicLink(target)) {
        if (!rules.followLinks)
            throw EFCreateError(errorName_, "it is a symbolic link");
        target_ = linkTarget(target, errorName_);
    }
    if (const int refused = targetRefusesReplacement(target_); refused != 0)
        throw EFCreateError(errorName_, refused);
    std::intptr_t fd = -1;
#if defined(__linux__) && defined(O_TMPFILE)
    fd = createUnnamed(folderOf(target_), kWritingMode);
    unnamed_ = fd >= 0;
#endif
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName_ = temporaryName(target_, "." + randomSuffix() + ".tmp");
        fd = createExclusive(tempName_, kWritingMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError(errorName_, errno);
    stream_ = std::make_unique<TTemporaryFileStream>(fd, tempName_);
    stream_->SetErrorName(errorName_);
    // Commit flushes the file; writing it out as it grows keeps that short.
    stream_->SetEarlyWriteBack(true);
}

void TAtomicFile::setPermissions()
{
#if defined(_WIN32)
    // Windows files have no such bits; a new file is writable.
#else
    const int fd = static_cast<TTemporaryFileStream&>(*stream_).Descriptor();
    unsigned mode = rules_.mode & ~processUmask() & 0777;
    struct stat old {};
    if (rules_.keepExisting && rules_.target == TTargetRule::Replace && ::stat(target_.c_str(), &old) == 0 &&
        S_ISREG(old.st_mode)) {
        mode = old.st_mode & 0777;
        // The owner only where the system allows (root, or the owner
        // itself), else at least the group, so that a file shared by a group
        // stays shared. Changing the owner clears set-ID bits, so it goes first.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0)
        throw EFCreateError(errorName_, errno);
#endif
}

TAtomicFile::~TAtomicFile()
{
    if (!committed_) {
        stream_.reset();
        if (!tempName_.empty()) {
#if defined(_WIN32)
            DeleteFileW(sys::WidePath(tempName_).c_str());
#else
            std::remove(tempName_.c_str());
#endif
        }
    }
}

void TAtomicFile::Commit()
{
    setPermissions();
    stream_->FlushToDisk();
    place(false);
    flushFolder(folder());
}

void TAtomicFile::flushFolder(const std::string& folder)
{
#if defined(_WIN32)
    // The move was written through; Windows has no flush of a folder.
    (void)folder;
#else
    // So that the new name survives a power cut. A failure here cannot undo
    // the rename, so it is not reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
#endif
}

int TAtomicFile::descriptor() const
{
    return static_cast<TTemporaryFileStream&>(*stream_).Descriptor();
}

std::string TAtomicFile::folder() const
{
    return folderOf(target_);
}

void TAtomicFile::place([[maybe_unused]] bool nameDirectly)
{
    bool asked = false;  // whether the test seam was asked about this step
#if defined(__linux__) && defined(O_TMPFILE)
    if (unnamed_) {
        if (rules_.target == TTargetRule::MustNotExist || nameDirectly) {
            // Named straight with the target's name, which fails if it is
            // taken: a new file then never has a name of its own.
            if (const int fault = FileFault(TFileOp::Rename, 0, nullptr); fault != 0)
                throw EFCreateError(errorName_, fault);
            asked = true;
            if (nameUnnamed(descriptor(), target_)) {
                committed_ = true;
                stream_.reset();
                return;
            }
            if (errno == EEXIST && rules_.target == TTargetRule::MustNotExist)
                throw EFExistsError(errorName_);
            if (errno != EEXIST)
                throw EFCreateError(errorName_, errno);
            // A file to replace: through a temporary name, as below.
        }
        // Named only now, when it is complete, and beside the target, so the
        // rename stays on one disk.
        for (int attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
            const std::string name = temporaryName(target_, "." + randomSuffix() + ".tmp");
            if (nameUnnamed(descriptor(), name))
                tempName_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (tempName_.empty())
            throw EFCreateError(errorName_, errno);
    }
#endif
    stream_.reset();  // closes the file
    if (!asked)
        if (const int fault = FileFault(TFileOp::Rename, 0, nullptr); fault != 0)
            throw EFCreateError(errorName_, fault);
#if defined(_WIN32)
    const DWORD replace = rules_.target == TTargetRule::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExW(sys::WidePath(tempName_).c_str(), sys::WidePath(target_).c_str(),
                     replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            throw EFExistsError(errorName_);
        throw EFCreateError(errorName_, sys::ErrnoOf(error));
    }
    committed_ = true;
#else
    if (rules_.target == TTargetRule::MustNotExist) {
        // A second name that fails if it is taken, then the temporary one goes.
        if (::link(tempName_.c_str(), target_.c_str()) != 0) {
            if (errno == EEXIST)
                throw EFExistsError(errorName_);
            throw EFCreateError(errorName_, errno);
        }
        committed_ = true;
        (void)::unlink(tempName_.c_str());
    } else {
        if (::rename(tempName_.c_str(), target_.c_str()) != 0)
            throw EFCreateError(errorName_, errno);
        committed_ = true;
    }
#endif
}

}  // namespace sealwick
