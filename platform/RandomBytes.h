// Bytes from the system's cryptographic random source.
#pragma once

#include <cstddef>

namespace sealwick {

// Fills `size` bytes at `data` from the system's cryptographic source
// (getrandom on Linux, getentropy elsewhere on POSIX, BCryptGenRandom on
// Windows), in as few calls as the system allows: ask once for all the bytes
// a job needs. Throws Exception when the source fails.
void FillRandom(void* data, std::size_t size);

}  // namespace sealwick
