#include "engine/SwprocPipeline.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ciphers/fast/ThreadPool.h"
#include "platform/Exception.h"
#include "platform/Wipe.h"

namespace {

constexpr std::uint64_t kPipelineMinBytes = 2 * kPipelineChunkBytes;

// The writer hands a chunk to the file in pieces of this size: measured on
// Linux, 4 MiB writes right after other large writes were throttled by the
// kernel's dirty-page limits to a quarter of the speed of 256 KiB writes.
constexpr std::size_t kWritePieceBytes = 256 << 10;

// Reads until `count` bytes arrived or the stream has no more.
std::size_t read_fully(TStream& in, std::uint8_t* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = in.Read(buffer + done, count - done);
        if (n == 0) break;
        done += n;
    }
    return done;
}

struct Chunk {
    std::unique_ptr<std::uint8_t[]> Data;
    std::size_t Wanted = 0;  // bytes asked for
    std::size_t Got = 0;     // bytes that arrived
    std::int64_t Position = 0;
};

// The state the three threads share, under one mutex. Chunk i lives in slot
// i % kPipelineChunks; the reader reuses a slot once the calling thread has
// reported the progress of the chunk written from it.
class Pipeline {
public:
    Pipeline(TStream& in, TStream& out, std::size_t block, std::uint64_t wholeBlocks)
        : in_(in), out_(out), block_(block), wholeBlocks_(wholeBlocks)
    {
        chunkBlocks_ = kPipelineChunkBytes / block;
        chunks_ = (wholeBlocks + chunkBlocks_ - 1) / chunkBlocks_;
        for (auto& c : slots_) c.Data.reset(new std::uint8_t[chunkBlocks_ * block]);
    }

    ~Pipeline()
    {
        stop();
        for (auto& c : slots_) secure_wipe(c.Data.get(), chunkBlocks_ * block_);
    }

    void start()
    {
        reader_ = std::thread([this] { read_chunks(); });
        writer_ = std::thread([this] { write_chunks(); });
    }

    void run(const std::function<void(std::uint8_t*, std::size_t)>& transform,
             const std::function<void(std::int64_t)>& progress)
    {
        for (std::uint64_t i = 0; i < chunks_; ++i) {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (writeError_) break;
                if (read_ > i || readError_) break;
                report(lock, progress);
                changed_.wait(lock, [&] {
                    return read_ > i || readError_ || writeError_ || written_ > reported_;
                });
            }
            if (writeError_) fail(lock, progress, writeError_, written_);
            if (read_ <= i) fail(lock, progress, readError_, i);  // the read of chunk i failed
            Chunk& chunk = slots_[i % kPipelineChunks];
            lock.unlock();
            const std::size_t complete = chunk.Got / block_;
            transform(chunk.Data.get(), complete);
            lock.lock();
            queued_ = i + 1;
            changed_.notify_all();
            if (complete * block_ < chunk.Wanted) {
                // Short read: what arrived is written, then the error.
                drain(lock, progress);
                if (writeError_) fail(lock, progress, writeError_, written_);
                report_up_to(lock, progress, i);
                lock.unlock();
                throw ECipherException("Invalid file format");
            }
        }
        std::unique_lock lock(mutex_);
        drain(lock, progress);
        if (writeError_) fail(lock, progress, writeError_, written_);
        report_up_to(lock, progress, chunks_);
    }

private:
    void read_chunks()
    {
        std::uint64_t left = wholeBlocks_;
        for (std::uint64_t i = 0; i < chunks_; ++i) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || i < reported_ + kPipelineChunks; });
                if (stopping_) return;
            }
            Chunk& chunk = slots_[i % kPipelineChunks];
            const std::size_t blocks = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunkBlocks_));
            left -= blocks;
            try {
                chunk.Wanted = blocks * block_;
                chunk.Got = read_fully(in_, chunk.Data.get(), chunk.Wanted);
                chunk.Position = in_.Position();
            } catch (...) {
                std::lock_guard lock(mutex_);
                readError_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            std::lock_guard lock(mutex_);
            read_ = i + 1;
            changed_.notify_all();
            if (chunk.Got < chunk.Wanted) return;
        }
    }

    void write_chunks()
    {
        for (std::uint64_t i = 0;; ++i) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || queued_ > i; });
                if (stopping_) return;
            }
            Chunk& chunk = slots_[i % kPipelineChunks];
            try {
                const std::size_t bytes = chunk.Got / block_ * block_;
                for (std::size_t at = 0; at < bytes; at += kWritePieceBytes)
                    out_.Write(chunk.Data.get() + at, std::min(kWritePieceBytes, bytes - at));
            } catch (...) {
                std::lock_guard lock(mutex_);
                writeError_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            std::lock_guard lock(mutex_);
            written_ = i + 1;
            changed_.notify_all();
        }
    }

    // Progress for the chunks written so far, called without the lock: the
    // hook may take its time or raise.
    void report(std::unique_lock<std::mutex>& lock, const std::function<void(std::int64_t)>& progress)
    {
        report_up_to(lock, progress, written_);
    }

    void report_up_to(std::unique_lock<std::mutex>& lock, const std::function<void(std::int64_t)>& progress,
                      std::uint64_t end)
    {
        while (reported_ < std::min(end, written_)) {
            const std::int64_t position = slots_[reported_ % kPipelineChunks].Position;
            lock.unlock();
            progress(position);
            lock.lock();
            ++reported_;
            changed_.notify_all();
        }
    }

    // Waits until the writer has written every chunk handed to it, or failed.
    void drain(std::unique_lock<std::mutex>& lock, const std::function<void(std::int64_t)>& progress)
    {
        while (written_ < queued_ && !writeError_) {
            report(lock, progress);
            changed_.wait(lock, [&] { return written_ == queued_ || writeError_ || written_ > reported_; });
        }
    }

    // Ends the run with `error` once the chunks before `end` are written
    // and reported, as the plain loop would have.
    [[noreturn]] void fail(std::unique_lock<std::mutex>& lock, const std::function<void(std::int64_t)>& progress,
                           std::exception_ptr error, std::uint64_t end)
    {
        if (error != writeError_) drain(lock, progress);
        if (writeError_) {
            error = writeError_;
            end = std::min(end, written_);
        }
        report_up_to(lock, progress, end);
        lock.unlock();
        std::rethrow_exception(error);
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (reader_.joinable()) reader_.join();
        if (writer_.joinable()) writer_.join();
    }

    TStream& in_;
    TStream& out_;
    const std::size_t block_;
    const std::uint64_t wholeBlocks_;
    std::size_t chunkBlocks_;
    std::uint64_t chunks_;
    Chunk slots_[kPipelineChunks];

    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t read_ = 0;      // chunks read
    std::uint64_t queued_ = 0;    // chunks transformed and handed to the writer
    std::uint64_t written_ = 0;   // chunks written
    std::uint64_t reported_ = 0;  // chunks whose progress was reported; their slots are free
    std::exception_ptr readError_, writeError_;
    bool stopping_ = false;
    std::thread reader_, writer_;
};

}  // namespace

bool pipeline_pays(std::uint64_t bytes) { return bytes >= kPipelineMinBytes && usable_cores() >= 2; }

void pipeline_blocks(TStream& in, TStream& out, std::size_t block, std::uint64_t wholeBlocks,
                     const std::function<void(std::uint8_t*, std::size_t)>& transform,
                     const std::function<void(std::int64_t)>& progress)
{
    Pipeline pipeline(in, out, block, wholeBlocks);
    pipeline.start();
    pipeline.run(transform, progress);
}
