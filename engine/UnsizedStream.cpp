#include "engine/UnsizedStream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/BlockStream.h"
#include "platform/Messages.h"
#include "platform/Secret.h"

namespace sealwick {

namespace {

// A multiple of both block sizes; the bytes read ahead while the chunk
// before is transformed and written, whatever the input's length. As large
// as the pipe the standard streams ask for (StandardStreams.h), so that the
// programs on either end fill and drain a whole chunk while this one works
// on one; and as large as the runs that the batch routines spread over the
// cores, so that a slow cipher (DES, Triple DES) works on all of them.
constexpr std::size_t kUnsizedChunkBytes = 1 << 20;

void report(const TProgressProc& progress, const TStream& in)
{
    if (progress)
        progress(in.Position(), -1);
}

using TTransform = std::function<void(std::uint8_t*, std::size_t)>;

// Transforms and writes, on a thread of its own, the chunks handed to it, one
// at a time, while the caller reads the next. Reading stays on the caller's
// thread: a read may wait for ever (a terminal, a stalled writer), and only
// the caller can give up on it; a write waits only for a reader that drains.
class TChunkWriter {
public:
    TChunkWriter(TStream& out, std::size_t block, const TTransform& transform)
        : out_(out), block_(block), transform_(transform), thread_([this] { Run(); })
    {}
    // Lets the chunk in hand finish, then ends the thread.
    ~TChunkWriter()
    {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    TChunkWriter(const TChunkWriter&) = delete;
    TChunkWriter& operator=(const TChunkWriter&) = delete;

    // Waits until the chunk handed before is written; raises its error.
    void Wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
        if (error_)
            std::rethrow_exception(error_);
    }
    // Hands over `blocks` whole blocks at `data` (after Wait), which stay
    // untouched until the next Wait returns.
    void Hand(std::uint8_t* data, std::size_t blocks)
    {
        {
            std::lock_guard lock(mutex_);
            data_ = data;
            blocks_ = blocks;
            busy_ = true;
        }
        changed_.notify_all();
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return busy_ || closing_; });
            if (!busy_)
                return;
            lock.unlock();
            std::exception_ptr error;
            try {
                transform_(data_, blocks_);
                out_.Write(data_, blocks_ * block_);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error)
                error_ = error;
            busy_ = false;
            changed_.notify_all();
        }
    }

    TStream& out_;
    const std::size_t block_;
    const TTransform& transform_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint8_t* data_ = nullptr;
    std::size_t blocks_ = 0;
    bool busy_ = false;
    bool closing_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: it starts once the rest is set
};

}  // namespace

void unsized_block_stream(TStream& in, TStream& out, std::size_t block, TDirection direction,
                          const std::function<void(std::uint8_t*, std::size_t)>& transform,
                          const TProgressProc& progress)
{
    const bool encrypt = encrypting(direction);
    // Two buffers: one read into while the writer works on the other.
    // Decrypting holds back a block, so its buffer has room for one more:
    // the run transformed stays a whole chunk, long enough to be spread over
    // the cores (a block short, Triple DES ran on one core: 0.4x `cat`).
    const std::size_t capacity = kUnsizedChunkBytes + (encrypt ? 0 : block);
    TSecret buffers[2] = {TSecret::OfSize(capacity), TSecret::OfSize(capacity)};
    int current = 0;
    // Started by the first full chunk: a short input starts no thread.
    std::optional<TChunkWriter> writer;
    // Bytes at the buffer's start not yet transformed: a held-back block when
    // decrypting, none when encrypting.
    std::size_t held = 0;
    for (;;) {
        std::uint8_t* data = buffers[current].Data();
        held += ReadFully(in, data + held, capacity - held);
        if (held < capacity)
            break;  // the end of the input
        // A full buffer: all of it goes out when encrypting; decrypting keeps
        // its last block, which may be the final one, for the next buffer.
        const std::size_t blocks = capacity / block - (encrypt ? 0 : 1);
        if (writer)
            writer->Wait();
        else
            writer.emplace(out, block, transform);
        held = capacity - blocks * block;
        std::uint8_t* next = buffers[1 - current].Data();
        std::memcpy(next, data + blocks * block, held);
        writer->Hand(data, blocks);
        current = 1 - current;
        report(progress, in);
    }
    if (writer)
        writer->Wait();

    std::uint8_t* data = buffers[current].Data();
    const std::size_t whole = held / block;
    if (encrypt) {
        transform(data, whole);
        out.Write(data, whole * block);
        const std::size_t tail = held - whole * block;
        std::uint8_t* last = data + whole * block;
        std::fill(last + tail, last + block, std::uint8_t{0});
        last[block - 1] = static_cast<std::uint8_t>(tail);
        transform(last, 1);
        out.Write(last, block);
    } else {
        if (whole == 0 || held % block != 0)
            throw ECipherException(kInvalidFileFormat);
        transform(data, whole);
        out.Write(data, (whole - 1) * block);
        const std::uint8_t* last = data + (whole - 1) * block;
        // As for a sized stream: a count past the block gives the whole block.
        out.Write(last, std::min<std::size_t>(last[block - 1], block));
    }
    report(progress, in);
}

}  // namespace sealwick
