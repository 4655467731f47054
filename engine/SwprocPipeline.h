// The whole blocks of a large block stream with reading, transforming and
// writing overlapped: a reader thread fills chunks ahead, the calling thread
// transforms them (the batch routines spread that over the cores), a writer
// thread writes them behind. The bytes, the errors and the progress calls are
// those of the plain loop: chunk after chunk in order, blocks that arrived
// before a short read written before the error, and progress reported on the
// calling thread after each chunk is written, where the hook may raise
// EAbort to stop everything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Stream.h"

// Bytes of each chunk, and how many chunks are in flight.
constexpr std::size_t kPipelineChunkBytes = 4 << 20;
constexpr std::size_t kPipelineChunks = 4;

// Whether a run of this many whole-block bytes is worth the two threads:
// only large inputs, and only with a second core to run them on.
bool pipeline_pays(std::uint64_t bytes);

// Reads, transforms and writes `wholeBlocks` blocks of `block` bytes.
// `transform(data, n)` transforms n whole blocks in place; `progress()` is
// called with the input's position after each chunk has been written.
// Raises ECipherException "Invalid file format" after a short read, once the
// blocks before it are written, and passes on every error of the streams.
void pipeline_blocks(TStream& in, TStream& out, std::size_t block, std::uint64_t wholeBlocks,
                     const std::function<void(std::uint8_t*, std::size_t)>& transform,
                     const std::function<void(std::int64_t)>& progress);
