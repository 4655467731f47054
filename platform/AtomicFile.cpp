#include "platform/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <type_traits>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/FileIdentity.h"
#include "platform/FileQueries.h"
#include "platform/System.h"

namespace sealwick {

namespace {

std::string randomSuffix()
{
    // No destructor: MinGW runs a thread_local's after the thread's storage
    // is freed, and file work runs on threads of its own.
    static_assert(std::is_trivially_destructible_v<std::mt19937_64>);
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 10; ++i)
        s += digits[rng() % 36];
    return s;
}

// Where the last folder of `path` ends, or npos.
std::size_t lastSeparator(const std::string& path)
{
    return path.find_last_of(BackslashSeparatesFolders() ? "/\\" : "/");
}

std::string folderOf(const std::string& path)
{
    const auto slash = lastSeparator(path);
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
    const auto slash = lastSeparator(target);
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t baseLength = target.size() - baseStart;
    const std::size_t keep = std::min(baseLength, kMaxName - suffix.size());
    return target.substr(0, baseStart + keep) + suffix;
}

// Readable and writable by the owner only: the new file while it is written.
constexpr unsigned kWritingMode = 0600;

}  // namespace

// The stream's adopting constructor is protected; this gives the atomic file access.
class TTemporaryFileStream : public TFileStream {
public:
    TTemporaryFileStream(std::intptr_t fd, std::string name) : TFileStream(Adopt{}, fd, std::move(name)) {}
    using TFileStream::Descriptor;
};

TAtomicFile::TAtomicFile(const std::string& target, const std::string& errorName, const TSaveRules& rules)
    : target_(target), errorName_(errorName), rules_(rules), given_(target)
{
    if (const char* refused = sys::NameRefused(target))
        throw EFCreateError(errorName_, refused);
    // One look at the name, which for a new file is all it costs.
    TPathInfo there;
    bool exists = LookAtPath(target, false, there);
    if (rules.target == TTargetRule::MustNotExist && exists)
        throw EFExistsError(errorName_);
    const auto isTheFile = [&](const TFileId& id) { return rules.notTheFile && id == *rules.notTheFile; };
    if (exists && there.link) {
        if (!rules.followLinks) {
            TFileId led;
            const bool input = IdOfPath(target, led) && isTheFile(led);
            throw EFCreateError(errorName_, input ? kOutputIsInput : "it is a symbolic link");
        }
        if (!sys::LinkTarget(target, target_))
            throw EFCreateError(errorName_, errno);
        exists = LookAtPath(target_, true, there);
    }
    if (exists) {
        if (isTheFile(there.id))
            throw EFCreateError(errorName_, kOutputIsInput);
        // A folder, a file made read-only, or a device or FIFO, which a new
        // file would take the place of: refused before anything is written.
        bool notRegular = false;
        if (const int refused = sys::RefusesReplacement(target_, notRegular); refused != 0)
            throw EFCreateError(errorName_, refused);
        if (notRegular)
            throw EFCreateError(errorName_, kNotReplacedNotRegular);
    }
    sys::THandle fd = sys::CreateUnnamed(folderOf(target_), kWritingMode);
    unnamed_ = fd != sys::kNoHandle;
    for (int attempt = 0; attempt < 100 && fd == sys::kNoHandle; ++attempt) {
        tempName_ = temporaryName(target_, "." + randomSuffix() + ".tmp");
        fd = sys::CreateNew(tempName_, kWritingMode);
        if (fd == sys::kNoHandle && errno != EEXIST)
            break;
    }
    if (fd == sys::kNoHandle)
        throw EFCreateError(errorName_, errno);
    stream_ = std::make_unique<TTemporaryFileStream>(fd, tempName_);
    stream_->SetErrorName(errorName_);
    // Commit flushes the file; writing it out as it grows keeps that short.
    stream_->SetEarlyWriteBack(true);
}

void TAtomicFile::setPermissions(unsigned umask)
{
    const bool keepOld = rules_.keepExisting && rules_.target == TTargetRule::Replace;
    if (!sys::SetPermissions(handle(), target_, rules_.mode, umask, keepOld))
        throw EFCreateError(errorName_, errno);
}

TAtomicFile::~TAtomicFile()
{
    if (!committed_) {
        stream_.reset();
        if (!tempName_.empty())
            sys::Remove(tempName_);
    }
}

void TAtomicFile::Commit()
{
    setPermissions(sys::ProcessUmask());
    stream_->FlushToDisk();
    place(false);
    flushFolder(folder());
}

void TAtomicFile::flushFolder(const std::string& folder)
{
    sys::FlushFolder(folder);
}

std::intptr_t TAtomicFile::handle() const
{
    return static_cast<TTemporaryFileStream&>(*stream_).Descriptor();
}

std::string TAtomicFile::folder() const
{
    return folderOf(target_);
}

void TAtomicFile::place(bool nameDirectly)
{
    bool asked = false;  // whether the test seam was asked about this step
    if (unnamed_) {
        if (rules_.target == TTargetRule::MustNotExist || nameDirectly) {
            // Named straight with the target's name, which fails if it is
            // taken: a new file then never has a name of its own.
            if (const int fault = FileFault(TFileOp::Rename, 0, nullptr); fault != 0)
                throw EFCreateError(errorName_, fault);
            asked = true;
            if (sys::NameUnnamed(handle(), target_)) {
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
            if (sys::NameUnnamed(handle(), name))
                tempName_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (tempName_.empty())
            throw EFCreateError(errorName_, errno);
    }
    stream_.reset();  // closes the file
    if (!asked)
        if (const int fault = FileFault(TFileOp::Rename, 0, nullptr); fault != 0)
            throw EFCreateError(errorName_, fault);
    const bool mustNotExist = rules_.target == TTargetRule::MustNotExist;
    if (isTheFileRead_ && !mustNotExist) {
        // The name given must still lead to the file read, and only that
        // file is replaced.
        if (!isTheFileRead_(given_))
            throw EFChangedError(errorName_);
        switch (sys::ReplaceChecked(tempName_, target_, isTheFileRead_)) {
        case sys::TCheckedReplace::Replaced:
            break;
        case sys::TCheckedReplace::AnotherFileAtFrom:
            tempName_.clear();  // another program's file has that name now
            throw EFChangedError(errorName_);
        case sys::TCheckedReplace::AnotherFile:
            throw EFChangedError(errorName_);
        case sys::TCheckedReplace::Failed:
            throw EFCreateError(errorName_, errno);
        }
    } else if (!(mustNotExist ? sys::NameExclusively(tempName_, target_) : sys::Replace(tempName_, target_))) {
        if (errno == EEXIST && mustNotExist)
            throw EFExistsError(errorName_);
        throw EFCreateError(errorName_, errno);
    }
    committed_ = true;
}

}  // namespace sealwick
