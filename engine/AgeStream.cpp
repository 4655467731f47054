#include "engine/AgeStream.h"

#include <algorithm>
#include <cstring>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ThreadPool.h"

namespace sealwick {

namespace {

constexpr std::size_t kSlotBytes = kAgeChunkBytes + kAgeTagBytes;
// 16 MiB of plain bytes a batch at most: enough chunks for every core, and
// few enough hand-overs between the two threads that neither waits long
// (with 4 MiB, on 2 cores, a third of the time went to waiting).
constexpr std::size_t kMaxBatchChunks = 256;

// The chunks of a batch for an input of `size` bytes (negative: unknown),
// so a small file takes little memory, also when many run at once.
std::size_t batch_chunks(std::int64_t size)
{
    if (size < 0)
        return kMaxBatchChunks;
    return std::min<std::size_t>(kMaxBatchChunks, static_cast<std::size_t>(size) / kAgeChunkBytes + 1);
}

}  // namespace

TAgeSealingStream::TAgeSealingStream(TStream& out, const TAgeFile& file, std::int64_t plainSize)
    : out_(out), file_(file), batchChunks_(batch_chunks(plainSize)),
      filling_(TSecret::OfSize(batchChunks_ * kSlotBytes)), sealing_(TSecret::OfSize(batchChunks_ * kSlotBytes))
{
    out_.Write(file_.Preamble().data(), file_.Preamble().size());
}

TAgeSealingStream::~TAgeSealingStream()
{
    if (inFlight_.valid())
        inFlight_.wait();
}

void TAgeSealingStream::SetPosition(std::int64_t)
{
    throw Exception(kAgeStreamInOrder);
}

std::size_t TAgeSealingStream::Read(void*, std::size_t)
{
    throw Exception(kAgeStreamNotRead);
}

void TAgeSealingStream::Write(const void* buffer, std::size_t count)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (count > 0) {
        // A full batch goes only once more bytes follow: the last chunk of
        // the file must be marked.
        if (held_ == batchChunks_ * kAgeChunkBytes)
            Dispatch(false);
        const std::size_t slot = held_ / kAgeChunkBytes;
        const std::size_t within = held_ % kAgeChunkBytes;
        const std::size_t n = std::min(count, kAgeChunkBytes - within);
        std::memcpy(filling_.Data() + slot * kSlotBytes + within, bytes, n);
        held_ += n;
        taken_ += n;
        bytes += n;
        count -= n;
    }
}

void TAgeSealingStream::Finish()
{
    Dispatch(true);
    Settle();
}

void TAgeSealingStream::Settle()
{
    if (inFlight_.valid())
        inFlight_.get();  // raises what the batch raised
}

void TAgeSealingStream::Dispatch(bool last)
{
    Settle();
    std::swap(filling_, sealing_);
    // An empty file is one empty chunk; otherwise only the file's last
    // chunk may be short.
    const std::size_t chunks = std::max<std::size_t>(1, (held_ + kAgeChunkBytes - 1) / kAgeChunkBytes);
    const std::size_t tail = held_ - (chunks - 1) * kAgeChunkBytes;
    const std::uint64_t first = nextChunk_;
    nextChunk_ += chunks;
    held_ = 0;
    inFlight_ = std::async(std::launch::async, [this, chunks, tail, first, last] {
        parallel_for(chunks, 1, 4, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const bool final = i + 1 == chunks;
                file_.SealChunk(first + i, last && final, sealing_.Data() + i * kSlotBytes,
                                final ? tail : kAgeChunkBytes);
            }
        });
        out_.Write(sealing_.Data(), (chunks - 1) * kSlotBytes + tail + kAgeTagBytes);
    });
}

}  // namespace sealwick
