// A string of sensitive bytes (a password, a plain text, a decrypted value)
// that is wiped, over its whole allocation, when it dies.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Wipe.h"

class TSecret {
public:
    TSecret() = default;
    explicit TSecret(std::string bytes) : bytes_(std::move(bytes)) {}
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
