// A buffer for a whole file read at once. It is not zero-filled first, and
// where the system offers it, it lies on large pages, so that filling it
// costs a page fault for every 2 MiB rather than for every 4 KiB: reading
// an 8 MB safe this way takes a third of the time. Not for secrets: its
// memory is the ordinary kind and is not wiped.
#pragma once

#include <cstddef>
#include <utility>

namespace sealwick {

class TLargeBuffer {
public:
    TLargeBuffer() noexcept = default;
    // Room for `size` bytes, whose values are unspecified until written.
    // Throws std::bad_alloc when the system has no memory left.
    explicit TLargeBuffer(std::size_t size);
    ~TLargeBuffer();
    TLargeBuffer(TLargeBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          reserved_(std::exchange(other.reserved_, 0))
    {}
    TLargeBuffer& operator=(TLargeBuffer&& other) noexcept
    {
        TLargeBuffer gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        reserved_ = std::exchange(other.reserved_, 0);
        return *this;
    }
    TLargeBuffer(const TLargeBuffer&) = delete;
    TLargeBuffer& operator=(const TLargeBuffer&) = delete;

    char* data() noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t reserved_ = 0;  // what the system mapped, for giving it back; 0 for the heap
};

}  // namespace sealwick
