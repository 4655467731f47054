// A stream that takes plain bytes and passes them on sealed, as the payload
// of an age file (engine/Age.h), to another stream: what the legacy file
// procedures decrypt goes into it, so the plain text exists only in memory.
//
// Sealing runs beside the writer: the bytes gather in a batch of chunks;
// a full batch is sealed (its chunks on several cores) and written on a
// thread of its own while the next one fills, so a conversion runs about as
// fast as the slower of decrypting and sealing. Two batches are all the
// memory it takes (16 MiB each at most, less for a small file), whatever
// the length.
#pragma once

#include <cstdint>
#include <future>

#include "engine/Age.h"
#include "platform/Secret.h"
#include "platform/Stream.h"

namespace sealwick {

class TAgeSealingStream : public TStream {
public:
    // Writes the file's preamble to `out` at once. `out` and `file` must
    // outlive the stream. `plainSize`, the bytes to come if known (else
    // negative), only sizes the batches.
    TAgeSealingStream(TStream& out, const TAgeFile& file, std::int64_t plainSize);
    // Waits for the batch in flight; what was not finished is not written.
    ~TAgeSealingStream() override;
    TAgeSealingStream(const TAgeSealingStream&) = delete;
    TAgeSealingStream& operator=(const TAgeSealingStream&) = delete;

    // The plain bytes taken so far; the stream only grows.
    std::int64_t Size() const override { return static_cast<std::int64_t>(taken_); }
    std::int64_t Position() const override { return static_cast<std::int64_t>(taken_); }
    void SetPosition(std::int64_t position) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    // Takes the bytes; raises the error of a batch sealed or written before.
    void Write(const void* buffer, std::size_t count) override;

    // After the last Write: seals what is held, the last chunk marked as
    // such, writes it and waits for it. Raises the first error of the
    // writing.
    void Finish();

private:
    void Dispatch(bool last);
    void Settle();

    TStream& out_;
    const TAgeFile& file_;
    const std::size_t batchChunks_;
    // Each chunk has a slot of its plain bytes and room for its tag.
    TSecret filling_;
    TSecret sealing_;
    std::size_t held_ = 0;  // plain bytes in `filling_`
    std::uint64_t taken_ = 0;
    std::uint64_t nextChunk_ = 0;
    std::future<void> inFlight_;
};

}  // namespace sealwick
