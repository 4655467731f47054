#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Exception.h"
#include "platform/FileFaults.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

std::string folderOf(const std::string& path)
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
// a file its owner made read-only. Checked before anything is written.
bool targetRefusesReplacement(const std::string& target)
{
#if defined(_WIN32)
    const DWORD attributes = GetFileAttributesA(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
#else
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) || ::access(target.c_str(), W_OK) != 0;
#endif
}

// Whether anything has the name, a dangling symbolic link included.
bool targetExists(const std::string& target)
{
#if defined(_WIN32)
    return GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat st{};
    return ::lstat(target.c_str(), &st) == 0;
#endif
}

int createExclusive(const std::string& name, unsigned mode)
{
#if defined(_WIN32)
    int fd = -1;
    _sopen_s(&fd, name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
             (mode & 0200) ? (_S_IREAD | _S_IWRITE) : _S_IREAD);
    return fd;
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

#if !defined(_WIN32)
// Flushes the folder after a rename, so that the new name survives a power
// cut. A failure here cannot undo the rename, so it is not reported.
void flushFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}
#endif

}  // namespace

// The stream's adopting constructor is protected; this gives the atomic file access.
class TTemporaryFileStream : public TFileStream {
public:
    TTemporaryFileStream(int fd, std::string name) : TFileStream(Adopt{}, fd, std::move(name)) {}
    using TFileStream::Descriptor;
};

TAtomicFile::TAtomicFile(const std::string& target, const std::string& errorName, unsigned newFileMode,
                         TTargetRule rule)
    : target_(target), errorName_(errorName), rule_(rule)
{
    if (rule == TTargetRule::MustNotExist && targetExists(target))
        throw EFExistsError(errorName_);
    if (targetRefusesReplacement(target))
        throw EFCreateError(errorName_);
    int fd = -1;
#if defined(__linux__) && defined(O_TMPFILE)
    fd = createUnnamed(folderOf(target), newFileMode);
    unnamed_ = fd >= 0;
#endif
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempName_ = temporaryName(target, "." + randomSuffix() + ".tmp");
        fd = createExclusive(tempName_, newFileMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError(errorName_);
#if !defined(_WIN32)
    // An existing file keeps its permissions when it is replaced.
    struct stat st{};
    if (rule == TTargetRule::Replace && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        (void)::fchmod(fd, st.st_mode & 07777);
#endif
    stream_ = std::make_unique<TTemporaryFileStream>(fd, tempName_);
    stream_->SetErrorName(errorName_);
    // Commit flushes the file; writing it out as it grows keeps that short.
    stream_->SetEarlyWriteBack(true);
}

TAtomicFile::~TAtomicFile()
{
    if (!committed_) {
        stream_.reset();
        if (!tempName_.empty())
            std::remove(tempName_.c_str());
    }
}

void TAtomicFile::Commit()
{
    stream_->FlushToDisk();
#if defined(__linux__) && defined(O_TMPFILE)
    if (unnamed_) {
        if (rule_ == TTargetRule::MustNotExist) {
            // Named straight with the target's name, which fails if it is taken.
            if (FileFault(TFileOp::Rename, 0, nullptr) != 0)
                throw EFCreateError(errorName_);
            if (!nameUnnamed(static_cast<TTemporaryFileStream&>(*stream_).Descriptor(), target_)) {
                if (errno == EEXIST)
                    throw EFExistsError(errorName_);
                throw EFCreateError(errorName_);
            }
            committed_ = true;
            stream_.reset();
            flushFolder(folderOf(target_));
            return;
        }
        // Named only now, when it is complete, and beside the target, so the
        // rename stays on one disk.
        for (int attempt = 0; attempt < 100 && tempName_.empty(); ++attempt) {
            const std::string name = temporaryName(target_, "." + randomSuffix() + ".tmp");
            if (nameUnnamed(static_cast<TTemporaryFileStream&>(*stream_).Descriptor(), name))
                tempName_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (tempName_.empty())
            throw EFCreateError(errorName_);
    }
#endif
    stream_.reset();  // closes the file
    if (FileFault(TFileOp::Rename, 0, nullptr) != 0)
        throw EFCreateError(errorName_);
#if defined(_WIN32)
    const DWORD replace = rule_ == TTargetRule::Replace ? MOVEFILE_REPLACE_EXISTING : 0;
    if (!MoveFileExA(tempName_.c_str(), target_.c_str(), replace | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            throw EFExistsError(errorName_);
        throw EFCreateError(errorName_);
    }
    committed_ = true;
#else
    if (rule_ == TTargetRule::MustNotExist) {
        // A second name that fails if it is taken, then the temporary one goes.
        if (::link(tempName_.c_str(), target_.c_str()) != 0) {
            if (errno == EEXIST)
                throw EFExistsError(errorName_);
            throw EFCreateError(errorName_);
        }
        committed_ = true;
        (void)::unlink(tempName_.c_str());
    } else {
        if (::rename(tempName_.c_str(), target_.c_str()) != 0)
            throw EFCreateError(errorName_);
        committed_ = true;
    }
    flushFolder(folderOf(target_));
#endif
}
