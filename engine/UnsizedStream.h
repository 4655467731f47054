// The block stream of an input that does not tell its size: a pipe, read
// from its position to its end in chunks, in the same memory whatever its
// length. The layout is that of every block stream: encrypting needs no size
// in advance, since the final block carries the tail length, so only the
// last part block waits for the end; decrypting holds back only the last
// block, the final one, whose count byte says how much of it to write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ciphers/Methods.h"
#include "engine/Progress.h"
#include "platform/Stream.h"

namespace sealwick {

// Reads `in` to its end (Read giving 0) and writes the stream of `block`-byte
// blocks to `out`, calling `transform(data, n)` on n whole blocks in place
// and `progress(position, -1)` after each chunk. Decrypting, an input that
// is no whole number of blocks, or shorter than one, raises ECipherException
// "Invalid file format": every locked file is whole blocks. What was written
// before an error stays written (the caller knows from the output's
// position).
void unsized_block_stream(TStream& in, TStream& out, std::size_t block, TDirection direction,
                          const std::function<void(std::uint8_t*, std::size_t)>& transform,
                          const TProgressProc& progress = {});

}  // namespace sealwick
