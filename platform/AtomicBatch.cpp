#include "platform/AtomicBatch.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/System.h"

namespace sealwick {

namespace {

// Flushes waiting for the disk at once: enough that a journal's commit
// serves many files (10,000 files of 4 KiB on ext4: 16 threads 0.94 s,
// 64 threads 0.72 s, 128 0.66 s, 256 0.74 s), few enough to start quickly.
constexpr unsigned kFlushThreads = 64;

// Runs `work(i)` for every i below `count` on up to kFlushThreads threads,
// the calling one included. `work` must not throw.
void onThreads(std::size_t count, const std::function<void(std::size_t)>& work)
{
    const auto threads = static_cast<unsigned>(std::min<std::size_t>(count, kFlushThreads));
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

    // Each file's own flush, so that the batch waits for its own files
    // only, never for other programs' data as a flush of the whole file
    // system would; then at once its name, while the other files' flushes
    // go on. Issued on several threads at once, the flushes share the
    // disk's queue and the journal's commits. The umask is read once for all.
    const unsigned umask = sys::ProcessUmask();
    onThreads(files.size(), [&](std::size_t i) {
        attempt(i, [&] {
            files[i]->setPermissions(umask);
            files[i]->stream_->FlushToDisk();
            files[i]->place(true);
        });
    });

    std::set<std::string> folders;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!errors[i])
            folders.insert(files[i]->folder());
    const std::vector<std::string> list(folders.begin(), folders.end());
    onThreads(list.size(), [&](std::size_t k) { TAtomicFile::flushFolder(list[k]); });
    return errors;
}

std::size_t OpenFilesAvailable(std::size_t reserve)
{
    const std::size_t limit = sys::OpenFileLimit();
    if (limit == 0)
        return std::size_t{1} << 20;  // no limit to speak of
    const std::size_t open = sys::OpenFileCount();
    return limit > open + reserve ? limit - open - reserve : 1;
}

}  // namespace sealwick
