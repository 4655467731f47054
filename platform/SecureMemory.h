// Memory for secrets, away from the ordinary heap: pages that never go into
// a core dump (nor, where the system offers it, a crash report) and that are
// locked against swap as far as the process's lock limit allows. Past the
// limit a block is still given, unlocked: a secret is never refused for it.
// Half of the limit stays for blocks of up to 16 KiB (passwords, keys,
// items), so that large stream buffers never crowd them out of it.
//
// Blocks of up to 128 KiB come from pools of one size each, reused once
// freed, so a hot loop costs no call into the system; larger ones have
// pages of their own, given back when freed. Every block is aligned to 32
// bytes at least. Freeing wipes the block.
#pragma once

#include <cstddef>

namespace sealwick {

// A block of `bytes` (> 0) bytes. Throws std::bad_alloc when the system has
// no memory left.
void* secure_allocate(std::size_t bytes);
// Wipes and frees a block from secure_allocate, of the size it was asked
// with; a null block does nothing.
void secure_free(void* block, std::size_t bytes) noexcept;

// What the secrets' pages take now.
struct TSecureMemoryUse {
    std::size_t lockedBytes = 0;  // locked against swap
    std::size_t unlockedBytes = 0;  // past the lock limit (or refused by the system)
    std::size_t lockLimit = 0;  // the limit kept to: the process's own
};
TSecureMemoryUse secure_memory_use();

// Whether the block's pages are locked; false for memory not from here.
bool secure_block_locked(const void* block);

// An allocator of the standard library's kind over secret memory, for a
// container whose every element is secret (a memory stream's bytes).
template <class T>
struct TSecureAllocator {
    using value_type = T;
    TSecureAllocator() = default;
    template <class U>
    TSecureAllocator(const TSecureAllocator<U>&) noexcept
    {}
    T* allocate(std::size_t count) { return static_cast<T*>(secure_allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { secure_free(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const TSecureAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace sealwick
