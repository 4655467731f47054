#include "platform/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace sealwick {

namespace {

// The large page of x86-64 and of most ARM64 systems. On a system whose
// large pages differ, the buffer merely lies on ordinary ones.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOnTheHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOnTheHeap = true;
#else
constexpr bool kOnTheHeap = false;
#endif
#else
constexpr bool kOnTheHeap = false;
#endif

}  // namespace

TLargeBuffer::TLargeBuffer(std::size_t size) : size_(size)
{
    if (size == 0)
        return;
    // Under the address sanitizer the bytes come from the heap, where it
    // catches a read past their end, which it cannot catch in pages of
    // their own.
    if (kOnTheHeap) {
        data_ = new char[size];
        return;
    }
    if (size < kLargePage) {
        void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANON, -1, 0);
        if (block == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(block);
        reserved_ = size;
        return;
    }
    // Large pages must start on a large page's boundary: map one more than
    // needed and give back what lies before and after the aligned part.
    if (size > SIZE_MAX - 2 * kLargePage)
        throw std::bad_alloc();
    const std::size_t length = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* block = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANON, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    auto* const start = static_cast<char*>(block);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* const aligned = start + ((kLargePage - address % kLargePage) % kLargePage);
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (const std::size_t after = static_cast<std::size_t>(start + length + kLargePage - (aligned + length)); after > 0)
        ::munmap(aligned + length, after);
#ifdef MADV_HUGEPAGE
    // A wish only: where large pages are off, the pages are small. Where they
    // are scarce, the system may pause to gather one (a few milliseconds,
    // seldom), which still costs less on average than 512 small ones.
    ::madvise(aligned, length, MADV_HUGEPAGE);
#endif
    data_ = aligned;
    reserved_ = length;
}

TLargeBuffer::~TLargeBuffer()
{
    if (data_ && reserved_ == 0)
        delete[] data_;
    else if (data_)
        ::munmap(data_, reserved_);
}

}  // namespace sealwick
