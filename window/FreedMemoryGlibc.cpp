// Freed heap blocks are wiped, in every program that shows the window (and
// its tests), where the C library is glibc. Qt keeps texts in its own
// buffers (QString, QTextDocument's blocks, the line edit's text, mime data)
// that our code cannot reach, and frees them without a wipe: a value shown,
// copied or typed over would stay in the freed block until the heap hands
// it out again. This file replaces free() and realloc() for the whole
// program (the dynamic linker takes a program's own definitions before the
// C library's): free() zeroes the whole usable block first, and a realloc()
// that moves a block copies it into a new one and frees the old one through
// that free(). glibc's own entry points do the rest. The cost is one pass
// over each freed block, which a window does not notice.
//
// Built only for glibc without the sanitizers, which have their own free().
#include <malloc.h>
#include <string.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void free(void* block)
{
    if (block != nullptr)
        explicit_bzero(block, malloc_usable_size(block));
    __libc_free(block);
}

void* realloc(void* block, std::size_t size)
{
    if (block == nullptr)
        return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const std::size_t usable = malloc_usable_size(block);
    if (size <= usable) {
        // Shrinking in place: the tail the heap may take back is wiped.
        explicit_bzero(static_cast<char*>(block) + size, usable - size);
        return __libc_realloc(block, size);
    }
    void* larger = __libc_malloc(size);
    if (larger == nullptr)
        return nullptr;
    memcpy(larger, block, usable);
    free(block);
    return larger;
}
}
