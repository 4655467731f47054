/*
 * Implements byte streams over memory, files and devices on top of the calls in `sys`, turning
 * their failures into exceptions. A file stream carries its own position and passes an explicit
 * offset to each read and write, so sequential and positional access share the same two loops.
 * Those loops repeat short transfers and interrupted calls until the count is met, the file ends
 * or an error is raised. With early write-back on, finished ranges go to the system while writing
 * continues, leaving less for the final flush. A device stream has no offsets and only counts what
 * went out.
 */
#include "platform/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/System.h"

namespace sealwick {

// ---- TStream ----------------------------------------------------------------

std::size_t ReadFully(TStream& in, void* buffer, std::size_t count)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = in.Read(out + done, count - done);
        // Zero is the only sign of the end: with 100 bytes asked and reads giving 60, 30 and 0,
        // the result is 90.
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// ---- TMemoryStream ----------------------------------------------------------

TMemoryStream::TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

TMemoryStream::~TMemoryStream() = default;

void TMemoryStream::SetPosition(std::int64_t position)
{
    // A negative position becomes 0. One past the end is kept: a read there delivers nothing, and
    // a write extends the content to reach it.
    position_ = std::max<std::int64_t>(0, position);
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count)
{
    const auto size = static_cast<std::int64_t>(data_.size());
    // This test must precede the subtraction below, which would turn negative for a position past
    // the end and become a huge unsigned count.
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
    // Writing inside the content leaves the size and the bytes behind it alone. Growth at least
    // doubles the capacity, so that many small writes don't each move the whole content: with
    // capacity 100, an end of 110 reserves 200, an end of 500 reserves 500.
    if (end > data_.size()) {
        if (end > data_.capacity())
            data_.reserve(std::max(end, data_.capacity() * 2));
        data_.resize(end);
    }
    std::memcpy(data_.data() + position_, buffer, count);
    position_ = static_cast<std::int64_t>(end);
}

void TMemoryStream::Reserve(std::size_t bytes)
{
    data_.reserve(bytes);
}

std::string TMemoryStream::ToString() const
{
    return std::string(reinterpret_cast<const char*>(data_.data()), data_.size());
}

// ---- TFileStream ------------------------------------------------------------

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fileName_(fileName), errorName_(fileName)
{
    if (const char* refused = sys::NameRefused(fileName)) {
        if (mode == TFileMode::OpenRead)
            throw EFOpenError(fileName, refused);
        throw EFCreateError(fileName, refused);
    }
    if (mode == TFileMode::OpenRead) {
        bool notRegular = false;
        handle_ = sys::OpenRead(fileName, notRegular);
        // Tested before the handle, because this refusal also returns kNoHandle but need not set
        // errno. The file is already closed then, which matters as a throwing constructor runs no
        // destructor.
        if (notRegular)
            throw EFOpenError(fileName, kNotRegularFile);
        if (handle_ == sys::kNoHandle)
            throw errno == EBUSY ? EFOpenError(fileName, kFileInUse) : EFOpenError(fileName, errno);
    } else {
        handle_ = sys::Create(fileName);
        if (handle_ == sys::kNoHandle)
            throw errno == EBUSY ? EFCreateError(fileName, kFileInUse) : EFCreateError(fileName, errno);
    }
}

// The stream owns the handle from here on and closes it in its destructor. `errorName_` copies the
// member, not the parameter, which has been moved from; this relies on `fileName_` being declared
// first.
TFileStream::TFileStream(Adopt, std::intptr_t handle, std::string fileName)
    : handle_(handle), fileName_(std::move(fileName)), errorName_(fileName_)
{}

TFileStream::~TFileStream()
{
    if (handle_ != sys::kNoHandle)
        sys::Close(handle_);
}

std::int64_t TFileStream::Size() const
{
    const std::int64_t size = sys::Size(handle_);
    if (size < 0)
        throw EFOpenError(errorName_, errno);
    return size;
}

TFileInfo TFileStream::Info() const
{
    TFileInfo info;
    if (!sys::Info(handle_, info))
        throw EFOpenError(errorName_, errno);
    return info;
}

void TFileStream::SetPosition(std::int64_t position)
{
    // The seek serves to have the system check the position, a negative one being refused; reads
    // and writes go by `position_`, which stays unchanged on failure.
    if (sys::Seek(handle_, position) < 0)
        throw EFOpenError(errorName_, errno);
    position_ = position;
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    const std::size_t done = readBytes(buffer, count, position_);
    position_ += static_cast<std::int64_t>(done);
    return done;
}

std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count)
{
    return readBytes(buffer, count, offset);
}

// Keeps reading until the count is met or the file ends, so that a short
// read always means the end of the data. Reads and writes name their place
// (the stream keeps its own position): the system's file pointer, which
// Windows' positional calls move as well, is never relied on.
std::size_t TFileStream::readBytes(void* buffer, std::size_t count, std::int64_t offset)
{
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        // Each round continues where the last one stopped: if 60 of 100 bytes arrive at offset
        // 1000, the next call asks for 40 at 1060.
        const long long n = sys::ReadAt(handle_, out + done, count - done, offset + static_cast<std::int64_t>(done));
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
    writeBytes(static_cast<const std::uint8_t*>(buffer), count, position_);
    // Moved only once every byte is written. If writeBytes raises, the position stays, though part
    // of the data may already be in the file.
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

// Writes every byte at `offset` or raises.
void TFileStream::writeBytes(const std::uint8_t* in, std::size_t count, std::int64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        std::size_t want = count - done;
        // The hook sees the length about to be written and may return an error number or cut the
        // length. A length cut to 0 counts as a full disk.
        if (int fault = FileFault(TFileOp::Write, want, &want); fault != 0 || want == 0) {
            throw EFCreateError(errorName_, fault != 0 ? fault : ENOSPC);
        }
        // A fault hook may shorten a write, never lengthen it past the buffer.
        want = std::min(want, count - done);
        const long long n = sys::WriteAt(handle_, in + done, want, offset + static_cast<std::int64_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that accepts nothing sets no errno, so it is reported as ENOSPC; repeating it
        // could loop forever.
        if (n <= 0)
            throw EFCreateError(errorName_, n == 0 ? ENOSPC : errno);
        done += static_cast<std::size_t>(n);
    }
}

// Hands over the range from `writeBackFrom_` to `end` once it spans 8 MiB. With 1 MiB writes from
// 0, the first seven only accumulate, the eighth hands over 0 to 8 MiB, and the next range starts
// at 8 MiB.
void TFileStream::startWriteBack(std::int64_t end)
{
    // Large enough that the call costs nothing beside the writes, small
    // enough that the disk is kept busy while the rest is computed.
    constexpr std::int64_t kWriteBackBytes = 8 << 20;
    if (end < writeBackFrom_)
        writeBackFrom_ = end;  // the stream was moved back
    if (end - writeBackFrom_ < kWriteBackBytes)
        return;
    // Only a hint: a failure here shows again, and is reported, at the flush.
    sys::StartWriteBack(handle_, writeBackFrom_, end - writeBackFrom_);
    writeBackFrom_ = end;
}

void TFileStream::WritingDone()
{
    // The end is taken from `position_`, which Write and SetPosition move but WriteAt does not.
    if (!earlyWriteBack_ || position_ <= writeBackFrom_)
        return;
    sys::StartWriteBack(handle_, writeBackFrom_, position_ - writeBackFrom_);
    writeBackFrom_ = position_;
}

void TFileStream::Preallocate(std::int64_t offset, std::int64_t bytes)
{
    if (bytes > 0)
        sys::Preallocate(handle_, offset, bytes);
}

void TFileStream::FlushToDisk()
{
    // An injected fault is raised before the system is asked to flush.
    if (const int fault = FileFault(TFileOp::Flush, 0, nullptr); fault != 0)
        throw EFCreateError(errorName_, fault);
    if (!sys::Flush(handle_))
        throw EFCreateError(errorName_, errno);
}

// ---- TDeviceStream ----------------------------------------------------------

TDeviceStream::TDeviceStream(const std::string& fileName) : fileName_(fileName)
{
    if (const char* refused = sys::NameRefused(fileName))
        throw EFCreateError(fileName, refused);
    bool regular = false;
    handle_ = sys::OpenDevice(fileName, regular);
    // The flag comes first, since errno need not describe this case. The regular file was opened
    // without truncation and keeps its content.
    if (regular)
        throw EFCreateError(fileName, kRegularNotDevice);
    if (handle_ == sys::kNoHandle)
        throw EFCreateError(fileName, errno);
}

TDeviceStream::~TDeviceStream()
{
    if (handle_ != sys::kNoHandle)
        sys::Close(handle_);
}

void TDeviceStream::SetPosition(std::int64_t position)
{
    // Moving to the current position is allowed: after 10 bytes, 10 passes and 0 raises.
    if (position != position_)
        throw EFCreateError(fileName_, ESPIPE);
}

void TDeviceStream::Write(const void* buffer, std::size_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const long long n = sys::WriteOn(handle_, in + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EFCreateError(fileName_, n == 0 ? ENOSPC : errno);
        done += static_cast<std::size_t>(n);
    }
    position_ += static_cast<std::int64_t>(count);
}

bool TDeviceStream::IsTerminal() const
{
    return sys::IsTerminalHandle(handle_);
}

}  // namespace sealwick
