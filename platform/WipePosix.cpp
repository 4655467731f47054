#include "platform/Wipe.h"

#include <cstring>

namespace sealwick {

void secure_wipe(void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return;
        // The C libraries that have explicit_bzero; elsewhere volatile stores,
        // which the optimiser must keep.
#if defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(data, size);
#else
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
#endif
}

}  // namespace sealwick
