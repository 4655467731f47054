#include "engine/FileBlocks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Secret.h"
#include "platform/ThreadPool.h"

namespace sealwick {

namespace {

constexpr std::uint64_t kParallelMinBytes = 8 << 20;

// How often the calling thread looks at what is written, to report progress
// and to answer a cancel.
constexpr auto kProgressInterval = std::chrono::milliseconds(10);

// Writers in the file at once: beyond two they mostly spin on the file's
// lock in the system (measured on Linux: with 15 writers that spinning took
// twice the time of the writes themselves).
constexpr std::ptrdiff_t kWriters = 2;

constexpr std::uint64_t kFinished = std::numeric_limits<std::uint64_t>::max();

// At most a given number of holders at once. Not std::counting_semaphore:
// where the system has no futex (Windows), GCC 12's library checks the
// count and then sleeps without a lock that the releasing thread takes, so
// a slot freed in between wakes nobody and the waiter sleeps for ever (seen
// under wine, under load, as a large file's lock that never ended).
class TSlots {
public:
    explicit TSlots(std::ptrdiff_t count) : free_(count) {}
    void acquire()
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return free_ > 0; });
        --free_;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::ptrdiff_t free_;
};

class ParallelRun {
public:
    ParallelRun(TFileStream& in, TFileStream& out, std::size_t block, std::uint64_t wholeBlocks, unsigned threads,
                const std::function<void(std::uint8_t*, std::size_t)>& transform)
        : in_(in), out_(out), block_(block), bytes_(wholeBlocks * block), transform_(transform), inBase_(in.Position()),
          outBase_(out.Position()), working_(threads)
    {
        pieceBytes_ = file_piece_bytes() / block * block;
        pieces_ = (bytes_ + pieceBytes_ - 1) / pieceBytes_;
        for (auto& w : working_)
            w.store(0);
    }

    ~ParallelRun()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }

    void start()
    {
        for (std::size_t w = 0; w < working_.size(); ++w)
            threads_.emplace_back([this, w] { work(w); });
    }

    // Reports progress until the workers are done, then passes on the first
    // error. Whatever `progress` raises stops the workers (the destructor
    // waits for them) and goes to the caller.
    void watch(const std::function<void(std::int64_t)>& progress)
    {
        std::uint64_t reported = 0;
        for (;;) {
            bool over;
            {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, kProgressInterval, [&] { return ended_ == working_.size() || error_; });
                over = ended_ == working_.size() || error_;
            }
            if (over) {
                stop_ = true;
                for (auto& t : threads_)
                    t.join();
                threads_.clear();
                if (error_)
                    std::rethrow_exception(error_);
            }
            const std::uint64_t done = std::min(written_pieces() * pieceBytes_, bytes_);
            if (done > reported) {
                reported = done;
                out_.WrittenUpTo(outBase_ + static_cast<std::int64_t>(done));
                progress(inBase_ + static_cast<std::int64_t>(done));
            }
            if (over)
                break;
        }
        in_.SetPosition(inBase_ + static_cast<std::int64_t>(bytes_));
        out_.SetPosition(outBase_ + static_cast<std::int64_t>(bytes_));
    }

private:
    // Pieces are handed out in order and each thread shows the one it
    // works on, so every piece below the lowest shown is written.
    std::uint64_t written_pieces() const
    {
        std::uint64_t low = next_.load();
        for (const auto& w : working_)
            low = std::min(low, w.load());
        return std::min(low, pieces_);
    }

    void work(std::size_t self)
    {
        try {
            TSecret buffer = TSecret::OfSize(pieceBytes_);
            while (!stop_) {
                const std::uint64_t i = next_.fetch_add(1);
                if (i >= pieces_)
                    break;
                working_[self].store(i);
                const std::uint64_t at = i * pieceBytes_;
                const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(pieceBytes_, bytes_ - at));
                const std::size_t got = in_.ReadAt(inBase_ + static_cast<std::int64_t>(at), buffer.Data(), want);
                const std::size_t complete = got / block_;
                transform_(buffer.Data(), complete);
                writers_.acquire();
                try {
                    out_.WriteAt(outBase_ + static_cast<std::int64_t>(at), buffer.Data(), complete * block_);
                } catch (...) {
                    writers_.release();
                    throw;
                }
                writers_.release();
                if (got < want)
                    throw ECipherException(kInvalidFileFormat);
            }
        } catch (...) {
            fail(self, std::current_exception());
            return;
        }
        std::lock_guard lock(mutex_);
        working_[self].store(kFinished);
        ++ended_;
        changed_.notify_all();
    }

    // Keeps the error of the earliest piece: the one the plain loop, going
    // piece by piece, would have met first.
    void fail(std::size_t self, std::exception_ptr error)
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t piece = working_[self].load();
        if (!error_ || piece < errorPiece_) {
            error_ = error;
            errorPiece_ = piece;
        }
        stop_ = true;
        ++ended_;
        changed_.notify_all();
    }

    TFileStream& in_;
    TFileStream& out_;
    const std::size_t block_;
    const std::uint64_t bytes_;
    const std::function<void(std::uint8_t*, std::size_t)>& transform_;
    const std::int64_t inBase_, outBase_;
    std::uint64_t pieceBytes_ = 0;
    std::uint64_t pieces_ = 0;

    std::atomic<std::uint64_t> next_{0};
    std::vector<std::atomic<std::uint64_t>> working_;  // piece in hand of each thread
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;

    TSlots writers_{kWriters};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t ended_ = 0;
    std::exception_ptr error_;
    std::uint64_t errorPiece_ = 0;
};

}  // namespace

bool parallel_files_pay(std::uint64_t bytes)
{
    return bytes >= kParallelMinBytes && usable_cores() >= 2;
}

unsigned file_threads(bool nearMemorySpeed)
{
    // Measured on Linux: one thread reading while another writes is as fast
    // as it gets for a fast cipher, more only contend for the files; a slow
    // cipher keeps every core busy.
    return nearMemorySpeed ? std::min(usable_cores(), 2u) : usable_cores();
}

void parallel_file_blocks(TFileStream& in, TFileStream& out, std::size_t block, std::uint64_t wholeBlocks,
                          unsigned threads, const std::function<void(std::uint8_t*, std::size_t)>& transform,
                          const std::function<void(std::int64_t)>& progress)
{
    ParallelRun run(in, out, block, wholeBlocks, std::max(threads, 1u), transform);
    run.start();
    run.watch(progress);
}

}  // namespace sealwick
