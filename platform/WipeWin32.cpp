/*
 * Zeroes a buffer with SecureZeroMemory; null or empty input does nothing.
 */
#include "platform/Wipe.h"

#include <windows.h>

namespace sealwick {

void secure_wipe(void* data, std::size_t size) noexcept
{
    if (data == nullptr || size == 0)
        return;
    SecureZeroMemory(data, size);
}

}  // namespace sealwick
