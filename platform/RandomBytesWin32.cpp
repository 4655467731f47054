/*
 * Fills the buffer from the system's preferred generator part by part until no bytes remain; a
 * zero size makes no call.
 */
#include "platform/RandomBytes.h"

#include <windows.h>

#include <bcrypt.h>

#include <string>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

void FillRandom(void* data, std::size_t size)
{
    auto* at = static_cast<unsigned char*>(data);
    while (size > 0) {
        // The count is a 32-bit ULONG, so 3 GiB goes as three parts of 1 GiB.
        const ULONG part = size < 0x40000000 ? static_cast<ULONG>(size) : 0x40000000UL;
        const NTSTATUS status = BCryptGenRandom(nullptr, at, part, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (status < 0)
            throw Exception(kRandomSourceFailed + std::string("status ") + std::to_string(status));
        at += part;
        size -= part;
    }
}

}  // namespace sealwick
