#include "platform/SecureMemory.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/System.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

constexpr std::size_t kSmallestBlock = 32;
constexpr std::size_t kLargestPooledBlock = 128 << 10;
// Blocks up to this size are the small secrets that half the lock limit is
// kept for.
constexpr std::size_t kLargestSmallBlock = 16 << 10;
// A pool of small blocks takes pages in runs of this size at least.
constexpr std::size_t kRunBytes = 16 << 10;
constexpr std::size_t kLargestSpare = 8 << 20;
constexpr std::size_t kClasses = 13;  // 32 B ... 128 KiB
static_assert((kSmallestBlock << (kClasses - 1)) == kLargestPooledBlock);

std::size_t classOf(std::size_t bytes)
{
    std::size_t index = 0;
    while ((kSmallestBlock << index) < bytes)
        ++index;
    return index;
}

std::size_t roundToPages(std::size_t bytes)
{
    const std::size_t page = sys::PageSize();
    return (bytes + page - 1) / page * page;
}

// A run of pages taken from the system: a pool's, or a large block's own.
struct TRun {
    char* base;
    std::size_t bytes;
    bool locked;
};

class TSecurePool {
public:
    void* Allocate(std::size_t bytes)
    {
        if (bytes > kLargestPooledBlock)
            return allocateLarge(bytes);
        const std::size_t index = classOf(bytes);
        const std::lock_guard<std::mutex> hold(mutex_);
        if (free_[index] == nullptr)
            addRun(index);
        TFreeBlock* block = free_[index];
        free_[index] = block->next;
        block->next = nullptr;
        return block;
    }

    void Free(void* block, std::size_t bytes) noexcept
    {
        secure_wipe(block, bytes);
        if (bytes > kLargestPooledBlock) {
            freeLarge(block);
            return;
        }
        const std::size_t index = classOf(bytes);
        const std::lock_guard<std::mutex> hold(mutex_);
        auto* freed = static_cast<TFreeBlock*>(block);
        freed->next = free_[index];
        free_[index] = freed;
    }

    TSecureMemoryUse Use()
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        TSecureMemoryUse use;
        for (const TRun& run : runs_)
            (run.locked ? use.lockedBytes : use.unlockedBytes) += run.bytes;
        if (spare_.base != nullptr)
            (spare_.locked ? use.lockedBytes : use.unlockedBytes) += spare_.bytes;
        use.lockLimit = sys::LockLimit();
        return use;
    }

    bool Locked(const void* block)
    {
        const auto* at = static_cast<const char*>(block);
        const std::lock_guard<std::mutex> hold(mutex_);
        for (const TRun& run : runs_)
            if (at >= run.base && at < run.base + run.bytes)
                return run.locked;
        return false;
    }

private:
    struct TFreeBlock {
        TFreeBlock* next;
    };

    // Pages of `bytes`, never in a dump, locked if the limit leaves room.
    // Called with the mutex held.
    TRun takeRun(std::size_t bytes, bool small)
    {
        void* pages = sys::MapPages(bytes);
        if (pages == nullptr)
            throw std::bad_alloc();
        sys::ExcludeFromDumps(pages, bytes);
        TRun run{static_cast<char*>(pages), bytes, false};
        // The limit is read each time: it may change, and the system may
        // also refuse when other code of the process locked memory too.
        const std::size_t limit = sys::LockLimit();
        const bool room = lockedBytes_ + bytes <= limit && (small || lockedLarge_ + bytes <= limit / 2);
        if (room && sys::LockPages(pages, bytes)) {
            run.locked = true;
            lockedBytes_ += bytes;
            if (!small)
                lockedLarge_ += bytes;
        }
        return run;
    }

    void addRun(std::size_t index)
    {
        const std::size_t blockBytes = kSmallestBlock << index;
        const std::size_t runBytes = roundToPages(std::max(kRunBytes, blockBytes));
        runs_.reserve(runs_.size() + 1);
        const TRun run = takeRun(runBytes, blockBytes <= kLargestSmallBlock);
        runs_.push_back(run);
        for (std::size_t at = runBytes / blockBytes; at-- > 0;) {
            auto* block = reinterpret_cast<TFreeBlock*>(run.base + at * blockBytes);
            block->next = free_[index];
            free_[index] = block;
        }
    }

    void* allocateLarge(std::size_t bytes)
    {
        const std::size_t pages = roundToPages(bytes);
        const std::lock_guard<std::mutex> hold(mutex_);
        runs_.reserve(runs_.size() + 1);
        if (spare_.base != nullptr && spare_.bytes >= pages && spare_.bytes / 2 <= pages) {
            runs_.push_back(std::exchange(spare_, TRun{}));
            return runs_.back().base;
        }
        const TRun run = takeRun(pages, false);
        runs_.push_back(run);
        return run.base;
    }

    // Gives the run's pages back to the system, which also unlocks them.
    // Called with the mutex held.
    void giveBack(const TRun& run) noexcept
    {
        if (run.locked) {
            lockedBytes_ -= run.bytes;
            lockedLarge_ -= run.bytes;
        }
        sys::UnmapPages(run.base, run.bytes);
    }

    // The last large run freed (of up to kLargestSpare) is kept for the
    // next one of about its size: a stream's chunk, made again for every
    // text or file, then costs no mapping, no page faults and no lock.
    void freeLarge(void* block) noexcept
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        const auto found = std::find_if(runs_.begin(), runs_.end(),
                                        [&](const TRun& r) { return r.base == static_cast<char*>(block); });
        if (found == runs_.end())
            return;
        const TRun run = *found;
        runs_.erase(found);
        if (run.bytes > kLargestSpare) {
            giveBack(run);
            return;
        }
        if (spare_.base != nullptr)
            giveBack(spare_);
        spare_ = run;
    }

    std::mutex mutex_;
    std::array<TFreeBlock*, kClasses> free_{};
    std::vector<TRun> runs_;
    TRun spare_{};
    std::size_t lockedBytes_ = 0;
    std::size_t lockedLarge_ = 0;
};

// Never destroyed: secrets that die when the program ends still go back to it.
TSecurePool& pool()
{
    static TSecurePool* const instance = new TSecurePool;
    return *instance;
}

}  // namespace

void* secure_allocate(std::size_t bytes)
{
    return pool().Allocate(std::max<std::size_t>(bytes, 1));
}

void secure_free(void* block, std::size_t bytes) noexcept
{
    if (block != nullptr)
        pool().Free(block, std::max<std::size_t>(bytes, 1));
}

TSecureMemoryUse secure_memory_use()
{
    return pool().Use();
}

bool secure_block_locked(const void* block)
{
    return pool().Locked(block);
}

}  // namespace sealwick
