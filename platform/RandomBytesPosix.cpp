#include "platform/RandomBytes.h"

#include <cerrno>
#include <string>

#include "platform/Exception.h"
#include "platform/Messages.h"

#if defined(__linux__)
#include <sys/random.h>
#else
#include <unistd.h>
#endif

namespace sealwick {

void FillRandom(void* data, std::size_t size)
{
    auto* at = static_cast<unsigned char*>(data);
    while (size > 0) {
#if defined(__linux__)
        // Large requests come back in parts of up to 32 MiB.
        const long got = ::getrandom(at, size, 0);
#else
        // getentropy gives at most 256 bytes a call.
        const std::size_t part = size < 256 ? size : 256;
        const long got = ::getentropy(at, part) == 0 ? static_cast<long>(part) : -1;
#endif
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Exception(kRandomSourceFailed + SystemReason(errno));
        }
        at += got;
        size -= static_cast<std::size_t>(got);
    }
}

}  // namespace sealwick
