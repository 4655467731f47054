#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/Wipe.h"

#if defined(_WIN32)
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// ---- TStream ----------------------------------------------------------------

std::size_t ReadFully(TStream& in, void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = in.Read(out + done, count - done);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// ---- TMemoryStream ----------------------------------------------------------

TMemoryStream::TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

TMemoryStream::~TMemoryStream()
{
    secure_wipe(data_.data(), data_.capacity());
}

void TMemoryStream::SetPosition(std::int64_t position)
{
    position_ = std::max<std::int64_t>(0, position);
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    const auto size = static_cast<std::int64_t>(data_.size());
    if (position_ >= size || count == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(size - position_));
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

void TMemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    const std::size_t end = static_cast<std::size_t>(position_) + count;
    if (end > data_.size()) {
        if (end > data_.capacity()) {
            // Grow by hand so that the old block is wiped before it is freed.
            std::vector<std::uint8_t> bigger;
            bigger.reserve(std::max(end, data_.capacity() * 2));
            bigger.assign(data_.begin(), data_.end());
            secure_wipe(data_.data(), data_.capacity());
            data_.swap(bigger);
        }
        data_.resize(end);
    }
    std::memcpy(data_.data() + position_, buffer, count);
    position_ = static_cast<std::int64_t>(end);
}

void TMemoryStream::Reserve(std::size_t bytes)
{
    if (bytes <= data_.capacity())
        return;
    std::vector<std::uint8_t> bigger;
    bigger.reserve(bytes);
    bigger.assign(data_.begin(), data_.end());
    secure_wipe(data_.data(), data_.capacity());
    data_.swap(bigger);
}

std::string TMemoryStream::ToString() const
{
    return std::string(reinterpret_cast<const char*>(data_.data()), data_.size());
}

// ---- TFileStream ------------------------------------------------------------

namespace {

#if defined(_WIN32)
int sysOpenRead(const std::string& name, bool& notRegular)
{
    int fd = -1;
    _sopen_s(&fd, name.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0);
    if (fd >= 0 && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        _close(fd);
        notRegular = true;
        return -1;
    }
    return fd;
}
int sysCreate(const std::string& name)
{
    int fd = -1;
    _sopen_s(&fd, name.c_str(), _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE);
    return fd;
}
long long sysRead(int fd, void* b, std::size_t n) { return _read(fd, b, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30))); }
long long sysWrite(int fd, const void* b, std::size_t n) { return _write(fd, b, static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30))); }
// Positional calls through the handle: with an offset in the OVERLAPPED
// block a synchronous handle reads or writes there, whatever its pointer.
long long sysReadAt(int fd, void* b, std::size_t n, std::int64_t at)
{
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(at);
    o.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD done = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), b, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &done, &o))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : (errno = EIO, -1);
    return done;
}
long long sysWriteAt(int fd, const void* b, std::size_t n, std::int64_t at)
{
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(at);
    o.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD done = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), b, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &done, &o))
        return errno = EIO, -1;
    return done;
}
std::int64_t sysSeek(int fd, std::int64_t pos) { return _lseeki64(fd, pos, SEEK_SET); }
std::int64_t sysSize(int fd) { return _filelengthi64(fd); }
int sysFlush(int fd) { return _commit(fd); }
void sysClose(int fd) { _close(fd); }
#else
// Only regular files: the procedures take a file's length from its size,
// which says nothing for a FIFO or a device (and opening a FIFO would wait
// for a writer, hence the non-blocking open). A folder opens for reading on
// POSIX too.
int sysOpenRead(const std::string& name, bool& notRegular)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool folder = S_ISDIR(st.st_mode);
            ::close(fd);
            notRegular = !folder;
            errno = EISDIR;
            return -1;
        }
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}
int sysCreate(const std::string& name)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}
long long sysRead(int fd, void* b, std::size_t n) { return ::read(fd, b, n); }
long long sysWrite(int fd, const void* b, std::size_t n) { return ::write(fd, b, n); }
long long sysReadAt(int fd, void* b, std::size_t n, std::int64_t at) { return ::pread(fd, b, n, static_cast<off_t>(at)); }
long long sysWriteAt(int fd, const void* b, std::size_t n, std::int64_t at)
{
    return ::pwrite(fd, b, n, static_cast<off_t>(at));
}
std::int64_t sysSeek(int fd, std::int64_t pos) { return ::lseek(fd, static_cast<off_t>(pos), SEEK_SET); }
std::int64_t sysSize(int fd)
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}
int sysFlush(int fd) { return ::fsync(fd); }
void sysClose(int fd) { ::close(fd); }
#endif

}  // namespace

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName), errorName_(fileName)
{
    if (mode == TFileMode::OpenRead) {
        bool notRegular = false;
        fd_ = sysOpenRead(fileName, notRegular);
        if (notRegular)
            throw EFOpenError(fileName, kNotRegularFile);
        if (fd_ < 0)
            throw EFOpenError(fileName, errno);
    } else {
        fd_ = sysCreate(fileName);
        if (fd_ < 0)
            throw EFCreateError(fileName, errno);
    }
}

TFileStream::TFileStream(Adopt, int fd, std::string fileName)
    : fd_(fd), fileName_(std::move(fileName)), errorName_(fileName_)
{
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0)
        sysClose(fd_);
}

std::int64_t TFileStream::Size() const
{
    const std::int64_t size = sysSize(fd_);
    if (size < 0)
        throw EFOpenError(errorName_, errno);
    return size;
}

TFileInfo TFileStream::Info() const
{
    TFileInfo info;
#if defined(_WIN32)
    struct _stat64 st{};
    if (_fstat64(fd_, &st) != 0)
        throw EFOpenError(errorName_, errno);
    info.modified = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
#else
    struct stat st{};
    if (::fstat(fd_, &st) != 0)
        throw EFOpenError(errorName_, errno);
#if defined(__APPLE__)
    info.modified = static_cast<std::int64_t>(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    info.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
#endif
    info.size = static_cast<std::int64_t>(st.st_size);
    info.permissions = static_cast<unsigned>(st.st_mode) & 07777;
    return info;
}

void TFileStream::SetPosition(std::int64_t position)
{
    if (sysSeek(fd_, position) < 0)
        throw EFOpenError(errorName_, errno);
    position_ = position;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    const std::size_t done = readBytes(buffer, count, -1);
    position_ += static_cast<std::int64_t>(done);
    return done;
}

std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count)
{
    return readBytes(buffer, count, offset);
}

// Keeps reading until the count is met or the file ends, so that a short
// read always means the end of the data. `offset` < 0 reads at the file's
// own position.
std::size_t TFileStream::readBytes(void* buffer, std::size_t count, std::int64_t offset)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const long long n = offset < 0 ? sysRead(fd_, out + done, count - done)
                                       : sysReadAt(fd_, out + done, count - done, offset + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(errorName_, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void TFileStream::Write(const void* buffer, std::size_t count)
{
    writeBytes(static_cast<const std::uint8_t*>(buffer), count, -1);
    position_ += static_cast<std::int64_t>(count);
    if (earlyWriteBack_)
        startWriteBack(position_);
}

void TFileStream::WriteAt(std::int64_t offset, const void* buffer, std::size_t count)
{
    writeBytes(static_cast<const std::uint8_t*>(buffer), count, offset);
}

void TFileStream::WrittenUpTo(std::int64_t end)
{
    if (earlyWriteBack_)
        startWriteBack(end);
}

// Writes every byte or raises; `offset` < 0 writes at the file's own position.
void TFileStream::writeBytes(const std::uint8_t* in, std::size_t count, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        std::size_t want = count - done;
        if (int fault = FileFault(TFileOp::Write, want, &want); fault != 0 || want == 0) {
            throw EFCreateError(errorName_, fault != 0 ? fault : ENOSPC);
        }
        // A fault hook may shorten a write, never lengthen it past the buffer.
        want = std::min(want, count - done);
        const long long n = offset < 0 ? sysWrite(fd_, in + done, want)
                                       : sysWriteAt(fd_, in + done, want, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EFCreateError(errorName_, n == 0 ? ENOSPC : errno);
        done += static_cast<std::size_t>(n);
    }
}

void TFileStream::startWriteBack(std::int64_t end)
{
    // Large enough that the call costs nothing beside the writes, small
    // enough that the disk is kept busy while the rest is computed.
    constexpr std::int64_t kWriteBackBytes = 8 << 20;
    if (end < writeBackFrom_)
        writeBackFrom_ = end;  // the stream was moved back
    if (end - writeBackFrom_ < kWriteBackBytes)
        return;
#if defined(__linux__)
    // Only a hint: a failure here shows again, and is reported, at the flush.
    (void)::sync_file_range(fd_, writeBackFrom_, end - writeBackFrom_, SYNC_FILE_RANGE_WRITE);
#endif
    writeBackFrom_ = end;
}

void TFileStream::Preallocate(std::int64_t offset, std::int64_t bytes)
{
#if defined(__linux__)
    if (bytes > 0)
        (void)::fallocate(fd_, 0, static_cast<off_t>(offset), static_cast<off_t>(bytes));
#else
    (void)offset;
    (void)bytes;
#endif
}

void TFileStream::FlushToDisk()
{
    if (const int fault = FileFault(TFileOp::Flush, 0, nullptr); fault != 0)
        throw EFCreateError(errorName_, fault);
    if (sysFlush(fd_) != 0)
        throw EFCreateError(errorName_, errno);
}
