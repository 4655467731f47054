#include "platform/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/System.h"

namespace sealwick {

namespace {

// One parallel_for: its ranges are handed out through an atomic counter, so
// faster threads take more of them.
struct Job {
    const std::function<void(std::size_t, std::size_t)>* Work;
    std::size_t Count;
    std::size_t Piece;
    std::size_t Pieces;
    std::atomic<std::size_t> Next{0};
    std::atomic<std::size_t> Done{0};
};

void run_pieces(Job& job)
{
    for (;;) {
        const std::size_t i = job.Next.fetch_add(1);
        if (i >= job.Pieces)
            return;
        const std::size_t begin = i * job.Piece;
        (*job.Work)(begin, std::min(job.Count, begin + job.Piece));
        job.Done.fetch_add(1);
    }
}

class Pool {
public:
    explicit Pool(unsigned workers)
    {
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this] { serve(); });
    }

    ~Pool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    std::size_t threads() const { return threads_.size(); }

    // Runs the job on the workers and the calling thread; false when another
    // caller's job is running, in which case nothing was done.
    bool run(Job& job)
    {
        std::unique_lock submit(submit_, std::try_to_lock);
        if (!submit.owns_lock())
            return false;
        {
            std::lock_guard lock(mutex_);
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        run_pieces(job);
        std::unique_lock lock(mutex_);
        // No worker may still hold the job once this returns.
        idle_.wait(lock, [&] { return job.Done.load() == job.Pieces && busy_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    void serve()
    {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen); });
            if (stop_)
                return;
            seen = generation_;
            Job& job = *job_;
            ++busy_;
            lock.unlock();
            run_pieces(job);
            lock.lock();
            if (--busy_ == 0)
                idle_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex submit_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    Job* job_ = nullptr;
    std::uint64_t generation_ = 0;
    unsigned busy_ = 0;
    bool stop_ = false;
};

std::atomic<bool> started{false};

Pool& pool()
{
    static Pool instance(usable_cores() - 1);
    started = true;
    return instance;
}

}  // namespace

unsigned usable_cores()
{
    static const unsigned n = std::max(1u, sys::UsableCores());
    return n;
}

void parallel_for(std::size_t count, std::size_t granule, std::size_t minPerThread,
                  const std::function<void(std::size_t, std::size_t)>& work)
{
    granule = std::max<std::size_t>(granule, 1);
    minPerThread = std::max(minPerThread, granule);
    if (count == 0)
        return;
    if (usable_cores() < 2 || count < 2 * minPerThread) {
        work(0, count);
        return;
    }
    // A few pieces per thread evens out threads that start late; no piece is
    // smaller than minPerThread.
    const std::size_t threads = usable_cores();
    std::size_t piece = std::max(minPerThread, count / (4 * threads));
    piece = (piece + granule - 1) / granule * granule;
    Job job;
    job.Work = &work;
    job.Count = count;
    job.Piece = piece;
    job.Pieces = (count + piece - 1) / piece;
    if (!pool().run(job))
        work(0, count);
}

bool thread_pool_started()
{
    return started.load();
}

}  // namespace sealwick
