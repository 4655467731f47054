// The one buffer of sensitive bytes (a password, a key setting, a plain
// text, a decrypted value, a chunk of a stream) in every layer: wiped, over
// its whole allocation, when it dies, also when an error unwinds past it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Wipe.h"

namespace sealwick {

class TSecret {
public:
    TSecret() = default;
    // Takes the bytes over and wipes what the moved-from string may keep in
    // its own small buffer.
    explicit TSecret(std::string bytes) : bytes_(std::move(bytes)) { secure_wipe(bytes.data(), bytes.capacity()); }
    // `size` zero bytes, to be filled in place through Data().
    static TSecret OfSize(std::size_t size) { return TSecret(std::string(size, '\0')); }
    ~TSecret() { Wipe(); }
    TSecret(TSecret&& other) noexcept : bytes_(std::move(other.bytes_)) { other.Wipe(); }
    TSecret& operator=(TSecret&& other) noexcept
    {
        if (this != &other) {
            Wipe();
            bytes_ = std::move(other.bytes_);
            other.Wipe();
        }
        return *this;
    }
    TSecret(const TSecret&) = delete;
    TSecret& operator=(const TSecret&) = delete;

    const std::string& Str() const { return bytes_; }
    std::string& Str() { return bytes_; }
    std::string_view View() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }
    std::size_t Size() const { return bytes_.size(); }
    // The bytes in place; never let Str() grow while using it (it would leave
    // the old allocation unwiped): size it first, or use Append.
    std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(bytes_.data()); }

    // Appends bytes; a growing buffer wipes the allocation it leaves.
    void Append(std::string_view more)
    {
        if (bytes_.size() + more.size() > bytes_.capacity()) {
            std::string larger;
            larger.reserve(std::max(2 * bytes_.capacity(), bytes_.size() + more.size()));
            larger.append(bytes_);
            Wipe();
            bytes_ = std::move(larger);
        }
        bytes_.append(more);
    }

    // Zeroes every byte the string owns, not only those in use, and empties it.
    void Wipe() noexcept
    {
        bytes_.resize(bytes_.capacity());
        secure_wipe(bytes_.data(), bytes_.size());
        bytes_.clear();
    }

private:
    std::string bytes_;
};

}  // namespace sealwick
