#include "engine/UnsizedStream.h"

#include <algorithm>
#include <cstring>

#include "engine/BlockStream.h"
#include "platform/Messages.h"
#include "platform/Secret.h"

namespace sealwick {

namespace {

// A multiple of both block sizes; the bytes in flight between reading and
// writing, whatever the input's length.
constexpr std::size_t kUnsizedChunkBytes = 128 * 1024;

void report(const TStream& in)
{
    if (SwOnProgress)
        SwOnProgress(in.Position(), -1);
}

}  // namespace

void unsized_block_stream(TStream& in, TStream& out, std::size_t block, TDirection direction,
                          const std::function<void(std::uint8_t*, std::size_t)>& transform)
{
    const bool encrypt = encrypting(direction);
    TSecret buffer = TSecret::OfSize(kUnsizedChunkBytes);
    std::uint8_t* data = buffer.Data();
    const std::size_t capacity = buffer.Size();
    // Bytes at the buffer's start not yet transformed: a held-back block when
    // decrypting, none when encrypting.
    std::size_t held = 0;
    for (;;) {
        held += ReadFully(in, data + held, capacity - held);
        if (held < capacity)
            break;  // the end of the input
        // A full buffer: all of it goes out when encrypting; decrypting keeps
        // its last block, which may be the final one.
        const std::size_t blocks = capacity / block - (encrypt ? 0 : 1);
        transform(data, blocks);
        out.Write(data, blocks * block);
        held = capacity - blocks * block;
        std::memmove(data, data + blocks * block, held);
        report(in);
    }

    const std::size_t whole = held / block;
    if (encrypt) {
        transform(data, whole);
        out.Write(data, whole * block);
        const std::size_t tail = held - whole * block;
        std::uint8_t* last = data + whole * block;
        std::fill(last + tail, last + block, std::uint8_t{0});
        last[block - 1] = static_cast<std::uint8_t>(tail);
        transform(last, 1);
        out.Write(last, block);
    } else {
        if (whole == 0 || held % block != 0)
            throw ECipherException(kInvalidFileFormat);
        transform(data, whole);
        out.Write(data, (whole - 1) * block);
        const std::uint8_t* last = data + (whole - 1) * block;
        // As for a sized stream: a count past the block gives the whole block.
        out.Write(last, std::min<std::size_t>(last[block - 1], block));
    }
    report(in);
}

}  // namespace sealwick
