#include "engine/FileBatch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <unordered_set>
#include <utility>

#include "engine/BlockStream.h"
#include "platform/AtomicBatch.h"
#include "platform/Exception.h"
#include "platform/FileIdentity.h"
#include "platform/ThreadPool.h"

namespace sealwick {

namespace {

// The most outputs gathered for one commit, and their bytes: past a few
// thousand files one flush more costs little, and the data of one flush
// stays what the system writes out in a second or so.
constexpr std::size_t kMaxGroupFiles = 4096;
constexpr std::uint64_t kMaxGroupBytes = std::uint64_t{1} << 30;

// The most files, and bytes, of a batch written on one thread (see run).
constexpr std::size_t kOneWriterFiles = 4096;
constexpr std::uint64_t kOneWriterBytes = 8 << 20;

// Open files kept for other work beside the outputs and the inputs in hand.
constexpr std::size_t kSpareFiles = 32;

// Where a file's names lead (platform/FileIdentity.h), so that an output
// that a later file reads or writes is told however its names are spelt.
struct TNames {
    TNamePlace inPlace, outPlace;
    TFoundFile in, out;
};

struct TIdHash {
    std::size_t operator()(const TFileId& id) const { return std::hash<std::uint64_t>()(id.file * 31 + id.volume); }
};

struct TPlaceHash {
    std::size_t operator()(const TNamePlace& place) const
    {
        return std::hash<std::string>()(place.name) ^ TIdHash()(place.folder);
    }
};

// A name whose folder cannot be looked at has a place of its own, its
// spelling: its file fails, or no other name reaches that folder either.
void find_place(TNamePlaces& places, const std::string& name, TNamePlace& place, TFoundFile& found)
{
    if (!places.Find(name, place, found))
        place = {TFileId{~std::uint64_t{0}, ~std::uint64_t{0}}, name};
}

class TBatch {
public:
    TBatch(const TFileProcedure& procedure, const std::vector<std::string>& inNames,
           const std::vector<std::string>& outNames, const TFileBatchHooks& hooks)
        : procedure_(procedure), inNames_(inNames), outNames_(outNames), hooks_(hooks)
    {}

    void run()
    {
        const std::size_t count = std::min(inNames_.size(), outNames_.size());
        std::vector<TNames> names(count);
        TNamePlaces places;
        for (std::size_t i = 0; i < count; ++i) {
            find_place(places, inNames_[i], names[i].inPlace, names[i].in);
            find_place(places, outNames_[i], names[i].outPlace, names[i].out);
        }
        const auto sizeOf = [&](std::size_t i) {
            return names[i].in.regular ? static_cast<std::uint64_t>(names[i].in.size) : 0;
        };
        // A short batch of small files is written on one thread: files made
        // in one folder by several threads at once wait for one another in
        // the system, and their data lands out of order on the disk, in
        // more and smaller requests. Only a longer batch gains from more
        // threads (lock of 4 KiB files against cp + sync, one thread : 13:
        // 1,000 files 0.52-0.55x : 0.37-0.42x, 3,000 0.51x : 0.46x, 10,000
        // 0.46x : 0.67x). Its bytes are few enough that the slowest cipher
        // adds little on one core.
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < count; ++i)
            total += sizeOf(i);
        const bool oneWriter = count <= kOneWriterFiles && total <= kOneWriterBytes;
        const unsigned threads = oneWriter ? 1 : usable_cores();
        const std::size_t groupFiles =
            std::min(kMaxGroupFiles, OpenFilesAvailable(threads + kSpareFiles, std::min(count, kMaxGroupFiles)));

        // A group holds files of one kind (large ones, or small ones), and
        // ends before a file that reads or writes one of its outputs: by
        // the place its name leads to, or, for an output there already, by
        // the file (a hard link, another letter case).
        std::unordered_set<TNamePlace, TPlaceHash> outputs;
        std::unordered_set<TFileId, TIdHash> outputFiles;
        const auto readsAnOutput = [&](std::size_t i) {
            return outputs.count(names[i].inPlace) != 0 || outputs.count(names[i].outPlace) != 0 ||
                   (names[i].in.exists && outputFiles.count(names[i].in.id) != 0);
        };
        for (std::size_t begin = 0; begin < count;) {
            const bool lone = sizeOf(begin) >= static_cast<std::uint64_t>(kLoneFileBytes);
            std::uint64_t bytes = 0;
            outputs.clear();
            outputFiles.clear();
            std::size_t end = begin;
            for (; end < count && end - begin < groupFiles; ++end) {
                if ((sizeOf(end) >= static_cast<std::uint64_t>(kLoneFileBytes)) != lone)
                    break;
                if (end > begin && (bytes + sizeOf(end) > kMaxGroupBytes || readsAnOutput(end)))
                    break;
                bytes += sizeOf(end);
                outputs.insert(names[end].outPlace);
                if (names[end].out.exists)
                    outputFiles.insert(names[end].out.id);
            }
            runGroup(begin, end, lone ? 1 : threads);
            begin = end;
        }
    }

private:
    // Writes the outputs of files [begin, end) on `threads` threads, the
    // calling one included, then puts them in place together and reports
    // each file begun. After a stop, the outputs written whole are put in
    // place too, the files stopped in flight end with EAbort, and EAbort
    // ends the batch.
    void runGroup(std::size_t begin, std::size_t end, unsigned threads)
    {
        begin_ = begin;
        end_ = end;
        next_ = begin;
        outputs_.clear();
        outputs_.resize(end - begin);
        errors_.assign(end - begin, nullptr);
        begun_.assign(end - begin, 0);
        threads = std::max(1u, static_cast<unsigned>(std::min<std::size_t>(threads, end - begin)));
        {
            std::vector<std::jthread> helpers;
            for (unsigned t = 1; t < threads; ++t)
                helpers.emplace_back([this] { work(); });
            work();
        }

        std::vector<TAtomicFile*> ready;
        std::vector<std::size_t> where;
        for (std::size_t k = 0; k < outputs_.size(); ++k) {
            if (outputs_[k]) {
                ready.push_back(outputs_[k].get());
                where.push_back(k);
            }
        }
        const std::vector<std::exception_ptr> commitErrors = CommitTogether(ready);
        for (std::size_t r = 0; r < ready.size(); ++r)
            errors_[where[r]] = commitErrors[r];
        outputs_.clear();  // closes them; one that failed goes
        // Files are taken in order, so those begun come first.
        if (hooks_.done)
            for (std::size_t k = 0; k < errors_.size() && begun_[k]; ++k)
                hooks_.done(begin + k, errors_[k]);
        if (stop_)
            throw EAbort();
    }

    // Takes the group's files one after the other until none is left or the
    // batch is stopped. The progress routine names the file in hand.
    void work()
    {
        std::size_t current = 0;
        const TProgressProc progress = [&](std::int64_t position, std::int64_t size) {
            if (stop_)
                throw EAbort();
            if (hooks_.progress)
                hooks_.progress(current, position, size);
        };
        while (!stop_) {
            current = next_.fetch_add(1);
            if (current >= end_)
                break;
            const std::size_t k = current - begin_;
            begun_[k] = 1;
            try {
                outputs_[k] = procedure_(inNames_[current], outNames_[current], progress);
            } catch (const EAbort&) {
                stop_ = true;
                errors_[k] = std::current_exception();
            } catch (...) {
                errors_[k] = std::current_exception();
            }
        }
    }

    const TFileProcedure& procedure_;
    const std::vector<std::string>& inNames_;
    const std::vector<std::string>& outNames_;
    const TFileBatchHooks& hooks_;

    std::size_t begin_ = 0, end_ = 0;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    // Of the group's files, by their place in it.
    std::vector<std::unique_ptr<TAtomicFile>> outputs_;
    std::vector<std::exception_ptr> errors_;
    std::vector<char> begun_;  // not vector<bool>: set from several threads
};

}  // namespace

void run_file_batch(TSwCipher& cipher, TDirection direction, const std::vector<std::string>& inNames,
                    const std::vector<std::string>& outNames, const TFileBatchHooks& hooks)
{
    const TFileProcedure procedure = [&](const std::string& inName, const std::string& outName,
                                         const TProgressProc& progress) {
        return direction == TDirection::Encrypt ? cipher.EncryptFileUncommitted(inName, outName, progress)
                                                : cipher.DecryptFileUncommitted(inName, outName, progress);
    };
    TBatch(procedure, inNames, outNames, hooks).run();
}

void run_file_batch(const TFileProcedure& procedure, const std::vector<std::string>& inNames,
                    const std::vector<std::string>& outNames, const TFileBatchHooks& hooks)
{
    TBatch(procedure, inNames, outNames, hooks).run();
}

}  // namespace sealwick
