// Bytes of a password or a plain text, wiped when they go out of scope (also
// when an error ends the handler that holds them).
#pragma once

#include <string>

#include "platform/Wipe.h"

class TSecretBytes {
public:
    TSecretBytes() = default;
    // Takes the bytes over and wipes what the moved-from string may keep in
    // its own small buffer.
    explicit TSecretBytes(std::string&& bytes) : bytes_(std::move(bytes)) { secure_wipe(bytes.data(), bytes.capacity()); }
    ~TSecretBytes() { secure_wipe(bytes_.data(), bytes_.capacity()); }
    TSecretBytes(const TSecretBytes&) = delete;
    TSecretBytes& operator=(const TSecretBytes&) = delete;

    const std::string& Bytes() const { return bytes_; }
    // For filling in place; never let the string grow (it would leave the
    // old block unwiped): size it first.
    std::string& Buffer() { return bytes_; }
    bool Empty() const { return bytes_.empty(); }

private:
    std::string bytes_;
};
