// The rows of Vectors.inc, and what the tests need to read them.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/RijndaelKey.h"

using namespace sealwick;
#include "tests/support/Environment.h"

// One text: encrypting `message` under the method and password gives the
// block stream `stream` (a locked file's bytes) and the encrypted text
// `encrypted`. Byte strings are in hex.
struct TextVector {
    const char* label;
    int method;
    const char* rijndaelKey;  // SEALWICK_RIJNDAEL_KEY for the case, or nullptr
    const char* password;
    const char* message;
    const char* stream;
    const char* encrypted;
};

// A long file: the message of `size` bytes that long_message() makes, and
// the SHA-256 (hex) of its locked file.
struct LongVector {
    const char* label;
    int method;
    const char* rijndaelKey;
    const char* password;
    std::size_t size;
    const char* sha256;
};

struct SafeItem {
    const char* name;
    const char* value;
};

// A new safe holding kSafeItems, as its file's bytes.
struct SafeVector {
    const char* label;
    int method;
    const char* rijndaelKey;
    const char* password;
    const char* file;
};

#include "tests/interop/Vectors.inc"

// Byte i is (131 i + 7 (i >> 8) + (i >> 16)) mod 256, as the script makes it.
inline std::string long_message(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((131 * i + 7 * (i >> 8) + (i >> 16)) & 0xFF);
    return bytes;
}

inline std::string from_hex(const char* hex)
{
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2)
        bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    return bytes;
}

// The Rijndael key setting of one case, removed again when the case ends.
class RijndaelKeyFor {
public:
    explicit RijndaelKeyFor(const char* hex)
    {
        if (hex)
            set_environment(kRijndaelKeyVariable, hex);
        else
            unset_environment(kRijndaelKeyVariable);
    }
    ~RijndaelKeyFor() { unset_environment(kRijndaelKeyVariable); }
    RijndaelKeyFor(const RijndaelKeyFor&) = delete;
    RijndaelKeyFor& operator=(const RijndaelKeyFor&) = delete;
};
