// What every fuzz target shares: a reader over the fuzzer's bytes and the
// checks that turn a broken promise into a crash the fuzzer records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/Exception.h"
#include "platform/Messages.h"

using namespace sealwick;

[[noreturn]] inline void fuzz_fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_REQUIRE(condition)                                                                                        \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzz_fail(#condition, __FILE__, __LINE__);                                                                 \
    } while (0)

// The two errors that malformed encrypted text may raise, each of its own
// exact class: the decoder's general error and the block stream's.
inline bool is_base64_error(const Exception& e)
{
    return typeid(e) == typeid(Exception) && e.Message() == kInvalidBase64Character;
}

inline bool is_format_error(const Exception& e)
{
    return typeid(e) == typeid(ECipherException) && e.Message() == kInvalidFileFormat;
}

// Takes the fuzzer's bytes from the front: control bytes first, the
// payload last.
class TFuzzInput {
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return size_ == 0; }
    std::size_t Left() const { return size_; }

    // The next byte, or 0 when none is left.
    std::uint8_t Byte()
    {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }

    // Up to `count` next bytes.
    std::string Take(std::size_t count)
    {
        if (count > size_)
            count = size_;
        std::string bytes(reinterpret_cast<const char*>(data_), count);
        data_ += count;
        size_ -= count;
        return bytes;
    }

    std::string Rest() { return Take(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
