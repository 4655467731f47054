// The one buffer of sensitive bytes (a password, a key setting, a plain
// text, a decrypted value, a chunk of a stream) in every layer. Its bytes
// live in secret memory (platform/SecureMemory.h): locked against swap
// within the lock limit, never in a core dump, and wiped over the whole
// allocation when it dies (also when an error unwinds past it) or grows.
// It has no small buffer inside the object: even one byte is on those pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/SecureMemory.h"
#include "platform/Wipe.h"

namespace sealwick {

class TSecret {
public:
    TSecret() = default;
    // Takes the bytes over: copies them into secret memory and wipes every
    // byte the string owned.
    explicit TSecret(std::string&& bytes) : TSecret(Copy(bytes))
    {
        bytes.resize(bytes.capacity());
        secure_wipe(bytes.data(), bytes.size());
        bytes.clear();
    }
    static TSecret Copy(std::string_view bytes)
    {
        TSecret secret;
        secret.Append(bytes);
        return secret;
    }
    // `size` zero bytes, to be filled in place through Data().
    static TSecret OfSize(std::size_t size)
    {
        TSecret secret;
        secret.Resize(size);
        return secret;
    }
    ~TSecret() { secure_free(data_, capacity_); }
    TSecret(TSecret&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0))
    {}
    TSecret& operator=(TSecret&& other) noexcept
    {
        if (this != &other) {
            secure_free(data_, capacity_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;

    std::string_view View() const { return {Chars(), size_}; }
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    // The bytes in place, Size() of them.
    std::uint8_t* Data() { return data_; }
    const std::uint8_t* Data() const { return data_; }
    char* Chars() { return reinterpret_cast<char*>(data_); }
    const char* Chars() const { return reinterpret_cast<const char*>(data_); }

    // Room for `capacity` bytes without moving.
    void Reserve(std::size_t capacity)
    {
        if (capacity <= capacity_)
            return;
        auto* larger = static_cast<std::uint8_t*>(secure_allocate(capacity));
        if (size_ > 0)
            std::memcpy(larger, data_, size_);
        secure_free(data_, capacity_);
        data_ = larger;
        capacity_ = capacity;
    }
    // Appends bytes; a growing buffer wipes the allocation it leaves.
    void Append(std::string_view more)
    {
        if (more.empty())
            return;
        if (size_ + more.size() > capacity_)
            Reserve(std::max({2 * capacity_, size_ + more.size(), std::size_t{16}}));
        std::memcpy(data_ + size_, more.data(), more.size());
        size_ += more.size();
    }
    // Zero bytes added at the end, or the end dropped (and wiped).
    void Resize(std::size_t size)
    {
        if (size > size_) {
            Reserve(size);
            std::memset(data_ + size_, 0, size - size_);
        } else if (size_ > size) {
            secure_wipe(data_ + size, size_ - size);
        }
        size_ = size;
    }

    // Zeroes every byte, not only those in use, and empties it; the memory
    // stays for reuse.
    void Wipe() noexcept
    {
        secure_wipe(data_, capacity_);
        size_ = 0;
    }

    friend bool operator==(const TSecret& a, const TSecret& b) { return a.View() == b.View(); }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace sealwick
