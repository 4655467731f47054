/*
 * Zeroes a buffer through the system's own wiping call where there is one, otherwise through
 * volatile stores, which the optimiser must keep.
 */
#include "platform/Wipe.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#endif

void secure_wipe(void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return;
#if defined(_WIN32)
    SecureZeroMemory(data, size);
#elif defined(__GLIBC__) || defined(__OpenBSD__) || defined(__FreeBSD__)
    explicit_bzero(data, size);
#else
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (size--)
        *p++ = 0;
#endif
}
