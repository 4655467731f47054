// The working buffer of a block stream call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Wipe.h"

// A buffer that holds plain text for a while, so it is wiped before it is
// freed, also when the call that owns it fails.
class TChunkBuffer {
public:
    explicit TChunkBuffer(std::size_t size) : data_(new std::uint8_t[size]), size_(size) {}
    ~TChunkBuffer() { secure_wipe(data_.get(), size_); }
    TChunkBuffer(const TChunkBuffer&) = delete;
    TChunkBuffer& operator=(const TChunkBuffer&) = delete;
    std::uint8_t* data() { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_;
};
