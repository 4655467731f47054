#include "platform/AtomicBatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/System.h"

namespace sealwick {

namespace {

// Flushes waiting for the disk at once: enough that a journal's commit
// serves many files (10,000 files of 4 KiB on ext4: 16 threads 0.94 s,
// 64 threads 0.72 s, 128 0.66 s, 256 0.74 s), few enough to start quickly.
constexpr unsigned kFlushThreads = 64;

// Threads giving the files their permission bits: each call is short and
// the calls do not wait for one another.
constexpr unsigned kPermissionThreads = 4;

// Runs `work(i)` for every i below `count` on up to `most` threads, the
// calling one included. `work` must not throw.
void onThreads(std::size_t count, unsigned most, const std::function<void(std::size_t)>& work)
{
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(count, most));
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (auto& helper : helpers)
        helper.join();
}

// One thread that runs `work(i)` for each i handed to it, in the order
// given, while the threads that hand them on go on with their own work.
// `work` must not throw.
class TSerialWorker {
public:
    explicit TSerialWorker(std::function<void(std::size_t)> work) : work_(std::move(work)), thread_([this] { run(); })
    {}
    ~TSerialWorker() { Finish(); }
    TSerialWorker(const TSerialWorker&) = delete;
    TSerialWorker& operator=(const TSerialWorker&) = delete;

    void Add(std::size_t i)
    {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(i);
        }
        wake_.notify_one();
    }

    // Returns once every item handed on is done.
    void Finish()
    {
        {
            const std::lock_guard lock(mutex_);
            if (ended_)
                return;
            ended_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void run()
    {
        std::vector<std::size_t> taken;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return ended_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                taken.swap(waiting_);
            }
            for (const std::size_t i : taken)
                work_(i);
            taken.clear();
        }
    }

    std::function<void(std::size_t)> work_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::size_t> waiting_;
    bool ended_ = false;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace

std::vector<std::exception_ptr> CommitTogether(const std::vector<TAtomicFile*>& files)
{
    std::vector<std::exception_ptr> errors(files.size());
    const auto attempt = [&](std::size_t i, const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };

    // Every file's permission bits first: a file changed once its flush
    // has begun would have its inode written once more by that flush, and
    // files whose inodes share a block on the disk would each write that
    // block again (ext4 without a journal: a fifth fewer writes at 1,000
    // files). The umask is read once for all.
    const unsigned umask = sys::ProcessUmask();
    onThreads(files.size(), kPermissionThreads,
              [&](std::size_t i) { attempt(i, [&] { files[i]->setPermissions(umask); }); });

    // Each file's own flush, so that the batch waits for its own files
    // only, never for other programs' data as a flush of the whole file
    // system would. Issued on several threads at once, the flushes share
    // the disk's queue and the journal's commits. Each file is named as
    // soon as its flush is done, while the others' go on, by one thread:
    // names in one folder are made one at a time anyway, and threads that
    // queue for the folder keep fewer flushes in flight to share a cache
    // flush of the device (a quarter fewer at 1,000 files, two fifths at
    // 10,000).
    {
        TSerialWorker namer([&](std::size_t i) { attempt(i, [&] { files[i]->place(true); }); });
        onThreads(files.size(), kFlushThreads, [&](std::size_t i) {
            if (errors[i])
                return;
            attempt(i, [&] { files[i]->stream_->FlushToDisk(); });
            if (!errors[i])
                namer.Add(i);
        });
    }

    std::set<std::string> folders;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!errors[i])
            folders.insert(files[i]->folder());
    const std::vector<std::string> list(folders.begin(), folders.end());
    onThreads(list.size(), kFlushThreads, [&](std::size_t k) { TAtomicFile::flushFolder(list[k]); });
    return errors;
}

std::size_t OpenFilesAvailable(std::size_t reserve, std::size_t wanted)
{
    std::size_t limit = sys::OpenFileLimit();
    if (limit == 0)
        return std::size_t{1} << 20;  // no limit to speak of
    const std::size_t open = sys::OpenFileCount();
    if (limit < open + reserve + wanted) {
        sys::RaiseOpenFileLimit(open + reserve + wanted);
        limit = sys::OpenFileLimit();
    }
    return limit > open + reserve ? limit - open - reserve : 1;
}

}  // namespace sealwick
