// The whole blocks of a large file transformed on several threads at once.
// ECB blocks are independent and a whole block lands in the output exactly
// as far from the start as it was in the input, so each thread reads a
// piece, transforms it while it is still in the core's cache and writes it
// at its own place; the bytes are those of the plain loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Stream.h"

namespace sealwick {

// A thread reads, transforms and writes a piece of file_piece_bytes()
// (platform/Stream.h) at a time.

// Whether a run of this many whole-block bytes between two files is worth
// the threads: only large inputs, and only with a second core.
bool parallel_files_pay(std::uint64_t bytes);

// Threads for a cipher: one that runs near memory speed on one core gains
// nothing from more than a few (the reading and writing are the limit),
// a slow one uses every core.
unsigned file_threads(bool nearMemorySpeed);

// Reads `wholeBlocks` blocks of `block` bytes from `in` at its position,
// transforms them with `transform(data, n)` (called from several threads at
// once, on whole blocks in place) and writes them to `out` at its position,
// on `threads` threads. `progress(position)` is called on the calling thread
// with the input's position as the written part grows; it may raise (EAbort)
// to stop the work. Raises ECipherException "Invalid file format" when the
// input ends early, else the first error of the streams; after an error
// the output holds an unspecified part of the blocks (the file procedures
// throw such an output away). On return both streams stand after the blocks.
void parallel_file_blocks(TFileStream& in, TFileStream& out, std::size_t block, std::uint64_t wholeBlocks,
                          unsigned threads, const std::function<void(std::uint8_t*, std::size_t)>& transform,
                          const std::function<void(std::int64_t)>& progress);

}  // namespace sealwick
