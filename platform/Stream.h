// Byte streams: the abstract stream, a stream in memory and a stream on a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FileIdentity.h"
#include "platform/SecureMemory.h"

namespace sealwick {

// A sequence of bytes with a size and a position. Read delivers what it can
// and says how many bytes it delivered; Write either writes every byte or
// raises an error (a short write is never reported as success).
class TStream {
public:
    virtual ~TStream() = default;
    virtual std::int64_t Size() const = 0;
    virtual std::int64_t Position() const = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    // Reads up to `count` bytes into `buffer`; returns the number delivered.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all `count` bytes or raises.
    virtual void Write(const void* buffer, std::size_t count) = 0;
};

// Reads until `count` bytes arrived or the stream has no more; returns how
// many arrived. Streams may deliver less than asked before their end.
std::size_t ReadFully(TStream& in, void* buffer, std::size_t count);

// A stream held in memory. Memory given back is wiped first: these streams
// carry plain texts and decrypted data.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string_view bytes);
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;

    // Pre-allocates room for `bytes` bytes (no change of size or contents).
    void Reserve(std::size_t bytes);
    const std::uint8_t* Memory() const { return data_.data(); }
    // The whole content as a string of bytes.
    std::string ToString() const;

private:
    // Secret memory, which wipes what it gives back, also when it grows.
    std::vector<std::uint8_t, TSecureAllocator<std::uint8_t>> data_;
    std::int64_t position_ = 0;
};

// Open modes of TFileStream.
enum class TFileMode {
    OpenRead,  // read an existing file; others may read but not write it meanwhile
    Create,  // create the file, or replace and truncate an existing one; read and write
};

// What the system says of an open file: enough to tell whether it was
// changed between two looks, and the permission bits for a file made from it.
struct TFileInfo {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // the time of the last change of content, in nanoseconds
    unsigned permissions = 0;  // permission, set-ID and sticky bits (POSIX)
    TFileId id;  // which file it is
    bool SameContentStamp(const TFileInfo& other) const { return size == other.size && modified == other.modified; }
};

// The bytes a large file is best read and written in at a time, by one
// thread: where a call costs little (POSIX), a piece that stays in the core's
// cache between reading, transforming and writing; on Windows, where each
// call is a trip through the system (under wine through its server), a
// larger one.
std::size_t file_piece_bytes();

// A stream on a file. The file name in error messages is the name as given.
class TFileStream : public TStream {
public:
    // Opens or creates `fileName`. Raises EFOpenError (OpenRead) or
    // EFCreateError (Create) with the name as given. OpenRead opens only a
    // regular file: a FIFO, a device or a folder raises EFOpenError "...: not
    // a regular file" at once. A name the system would take for another
    // file (sys::NameRefused) is refused before anything is opened.
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Size() const override;
    std::int64_t Position() const override { return position_; }
    void SetPosition(std::int64_t position) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    // A failed or short write raises EFCreateError naming `ErrorName()`; a
    // failed read, seek or size query raises EFOpenError with that name.
    void Write(const void* buffer, std::size_t count) override;

    const std::string& FileName() const { return fileName_; }
    // The file's size, time of change and permissions now; raises EFOpenError.
    TFileInfo Info() const;
    // The name that errors carry; the file's own name unless set.
    void SetErrorName(std::string name) { errorName_ = std::move(name); }
    const std::string& ErrorName() const { return errorName_; }
    // Flushes the file's data to the disk; raises EFCreateError on failure.
    void FlushToDisk();
    // Asks the system to start writing every few MiB written to the disk at
    // once, without waiting for it, so that a later FlushToDisk waits only
    // for the tail. For files that will be flushed; a no-op where the
    // system has no such call.
    void SetEarlyWriteBack(bool on) { earlyWriteBack_ = on; }
    // Tells the stream that its content is complete: with early write-back,
    // the bytes not yet handed to the system for writing are handed now, so
    // that a small file's flush, too, waits for the disk only.
    void WritingDone();

    // Asks the system to set aside the disk room of `bytes` bytes from
    // `offset` on, so that writing them later allocates nothing; the file
    // grows to that length if it is shorter. Only a hint: where the system
    // cannot, nothing happens, and a full disk shows at the writes.
    void Preallocate(std::int64_t offset, std::int64_t bytes);

    // Positional access, safe from several threads at once; neither call
    // moves the stream's position. ReadAt reads until `count` bytes arrived
    // or the file ends and returns how many arrived; WriteAt writes every
    // byte or raises, with the errors of Read and Write.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count);
    void WriteAt(std::int64_t offset, const void* buffer, std::size_t count);
    // Tells the stream that every byte before `end` has been written with
    // WriteAt, so early write-back can start on them (one thread at a time).
    void WrittenUpTo(std::int64_t end);

protected:
    struct Adopt {};
    // Takes over an already open file: a descriptor on POSIX, a HANDLE on
    // Windows (used for temporary files).
    TFileStream(Adopt, std::intptr_t handle, std::string fileName);
    std::intptr_t Descriptor() const { return handle_; }

private:
    std::intptr_t handle_ = -1;
    std::string fileName_;
    std::string errorName_;
    std::int64_t position_ = 0;
    bool earlyWriteBack_ = false;
    std::int64_t writeBackFrom_ = 0;  // start of the bytes not yet handed to write-back
    void startWriteBack(std::int64_t end);
    std::size_t readBytes(void* buffer, std::size_t count, std::int64_t offset);
    void writeBytes(const std::uint8_t* buffer, std::size_t count, std::int64_t offset);
};

// A stream into an existing file that is no regular file: a device such as
// /dev/null, a FIFO. The bytes go into it in order, as to standard output;
// nothing is created, truncated or replaced. Opening a FIFO waits for its
// reader, as the shell's redirection does.
class TDeviceStream : public TStream {
public:
    // Raises EFCreateError with the name as given: nothing there, a folder,
    // or a regular file (kRegularNotDevice: one is written whole through
    // TAtomicFile, never into).
    explicit TDeviceStream(const std::string& fileName);
    ~TDeviceStream() override;
    TDeviceStream(const TDeviceStream&) = delete;
    TDeviceStream& operator=(const TDeviceStream&) = delete;

    std::int64_t Size() const override { return -1; }  // none to tell, as a pipe's
    std::int64_t Position() const override { return position_; }
    // Raises EFCreateError: a device is written in order only.
    void SetPosition(std::int64_t position) override;
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void* buffer, std::size_t count) override;
    // A terminal (a console on Windows).
    bool IsTerminal() const;

private:
    std::intptr_t handle_ = -1;
    std::string fileName_;
    std::int64_t position_ = 0;
};

}  // namespace sealwick
