#include "platform/LargeBuffer.h"

#include <windows.h>

#include <new>

namespace sealwick {

// Windows gives large pages only to a user holding the right to lock memory,
// so the buffer lies on ordinary pages, committed and zeroed by the system
// as they are first touched.
TLargeBuffer::TLargeBuffer(std::size_t size) : size_(size)
{
    if (size == 0)
        return;
    void* block = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
    data_ = static_cast<char*>(block);
    reserved_ = size;
}

TLargeBuffer::~TLargeBuffer()
{
    if (data_)
        ::VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace sealwick
