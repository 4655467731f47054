// The rows of Vectors.inc, and what the tests need to read them.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/RijndaelKey.h"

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
            ::setenv(kRijndaelKeyVariable, hex, 1);
        else
            ::unsetenv(kRijndaelKeyVariable);
    }
    ~RijndaelKeyFor() { ::unsetenv(kRijndaelKeyVariable); }
    RijndaelKeyFor(const RijndaelKeyFor&) = delete;
    RijndaelKeyFor& operator=(const RijndaelKeyFor&) = delete;
};
