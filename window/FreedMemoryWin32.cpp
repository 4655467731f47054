// Freed heap blocks are wiped in the window program and its tests on
// Windows too (MinGW, everything linked statically). Qt keeps texts in its
// own buffers and frees them without a wipe, as on Linux (see
// FreedMemoryGlibc.cpp); here the program cannot define free() over the C
// library's DLL, so the linker turns every call of free() and realloc() in
// the program's object files, Qt's and the C++ library's among them, into a
// call of __wrap_free and __wrap_realloc (-Wl,--wrap=free,--wrap=realloc).
// free() zeroes the whole block first, its size from _msize(); a realloc()
// that grows or halves a block copies it into a new one and frees the old
// one through that free(), one that shrinks less keeps its block and wipes
// the tail.
//
// Built only into the window's programs, with MinGW.
#include <malloc.h>
#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

extern "C" {
void __real_free(void* block);

void __wrap_free(void* block)
{
    if (block != nullptr)
        SecureZeroMemory(block, _msize(block));
    __real_free(block);
}

void* __wrap_realloc(void* block, std::size_t size)
{
    if (block == nullptr)
        return std::malloc(size);
    if (size == 0) {
        __wrap_free(block);
        return nullptr;
    }
    const std::size_t usable = _msize(block);
    if (size <= usable && size > usable / 2) {
        SecureZeroMemory(static_cast<char*>(block) + size, usable - size);
        return block;
    }
    void* moved = std::malloc(size);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, block, size < usable ? size : usable);
    __wrap_free(block);
    return moved;
}
}
