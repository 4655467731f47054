#include "platform/AtomicBatch.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/FileSystemFlush.h"
#include "platform/System.h"

namespace sealwick {

namespace {

// Flushes waiting for the disk at once: enough to keep a disk's queue full
// (and a journal's commits shared), few enough to start quickly.
constexpr unsigned kFlushThreads = 16;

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

    // The data. Files on a file system that one flush serves wait for that
    // flush; the test seam still sees one flush a file, and may fail any.
    std::map<std::uint64_t, std::vector<std::size_t>> byFileSystem;
    std::vector<std::size_t> alone;
    for (std::size_t i = 0; i < files.size(); ++i) {
        attempt(i, [&] { files[i]->setPermissions(); });
        if (errors[i])
            continue;
        if (const auto fs = WholeFlushFileSystem(files[i]->descriptor()))
            byFileSystem[*fs].push_back(i);
        else
            alone.push_back(i);
    }
    for (auto& [fs, members] : byFileSystem) {
        // One file is better served by its own flush, which waits for no
        // other program's data.
        if (members.size() < 2 || !FlushFileSystem(files[members.front()]->descriptor())) {
            // Each file's own flush then tells which of them failed.
            alone.insert(alone.end(), members.begin(), members.end());
            continue;
        }
        for (const std::size_t i : members)
            attempt(i, [&] {
                if (const int fault = FileFault(TFileOp::Flush, 0, nullptr); fault != 0)
                    throw EFCreateError(files[i]->errorName_, fault);
            });
    }
    onThreads(alone.size(),
              [&](std::size_t k) { attempt(alone[k], [&] { files[alone[k]]->stream_->FlushToDisk(); }); });

    // The names, one after the other: they all change the same folders.
    std::set<std::string> folders;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (errors[i])
            continue;
        attempt(i, [&] { files[i]->place(true); });
        if (!errors[i])
            folders.insert(files[i]->folder());
    }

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
