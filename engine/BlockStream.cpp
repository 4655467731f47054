// The ECB block stream. One loop serves every method: read a chunk of whole
// blocks, transform them with the method's batch routine, write them.
#include "engine/BlockStream.h"

#include <algorithm>
#include <memory>

#include "engine/FileBlocks.h"
#include "engine/UnsizedStream.h"
#include "platform/AtomicFile.h"
#include "platform/FileIdentity.h"
#include "platform/Messages.h"
#include "platform/Secret.h"

namespace sealwick {

namespace {

// Chunk sizes, multiples of both block sizes: small inputs (texts, safe
// values) in small chunks; larger ones in chunks that stay in the core's
// cache between reading, transforming and writing; very large streams into
// memory, for a slow cipher, in chunks the batch routines spread over the
// cores (a fast one loses more in moving the data between cores than it
// gains).
// Between two files a large run goes to several threads at once instead.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kLargeChunkBytes = 128 * 1024;
constexpr std::size_t kHugeChunkBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kLargeInput = 1 << 20;
constexpr std::uint64_t kHugeInput = 8 << 20;

[[noreturn]] void invalid_format()
{
    throw ECipherException(kInvalidFileFormat);
}

void report_progress(const TProgressProc& progress, const TStream& in, std::int64_t size)
{
    if (progress)
        progress(in.Position(), size);
}

}  // namespace

void run_block_stream(TStream& in, TStream& out, std::size_t block, TDirection direction, bool nearMemorySpeed,
                      const TBlockTransform& transform, const TProgressProc& progress)
{
    const std::int64_t told = in.Size();  // a file's costs a call into the system
    if (told < 0) {
        unsized_block_stream(in, out, block, direction, transform, progress);
        return;
    }
    const bool encrypt = encrypting(direction);
    const auto size = static_cast<std::uint64_t>(told);
    // Encrypting writes every whole block and a final one; decrypting reads
    // the whole blocks, the last of them being the final one.
    const std::uint64_t blocks = size / block + (encrypt ? 1 : 0);
    std::uint64_t wholeBlocks = blocks == 0 ? 0 : blocks - 1;

    auto* inFile = dynamic_cast<TFileStream*>(&in);
    auto* outFile = dynamic_cast<TFileStream*>(&out);
    // A file set aside whole in one step costs the system far less than one
    // that grows with every write. Decrypting, only the whole blocks are
    // sure to be written.
    if (outFile && size >= kLargeInput)
        outFile->Preallocate(out.Position(), static_cast<std::int64_t>((wholeBlocks + (encrypt ? 1 : 0)) * block));
    if (inFile && outFile && parallel_files_pay(wholeBlocks * block)) {
        parallel_file_blocks(*inFile, *outFile, block, wholeBlocks, file_threads(nearMemorySpeed), transform,
                             [&](std::int64_t position) {
                                 if (progress)
                                     progress(position, static_cast<std::int64_t>(size));
                             });
        wholeBlocks = 0;
    }

    const std::uint64_t needed = (wholeBlocks + 1) * block;
    // Large writes to a file are throttled by the system's dirty-page limits
    // far more than small ones, so huge chunks are only for memory.
    const std::size_t chunk = size >= kHugeInput && !outFile && !nearMemorySpeed ? kHugeChunkBytes
                              : size >= kLargeInput ? std::max(kLargeChunkBytes, file_piece_bytes())
                                                    : kChunkBytes;
    TSecret buffer = TSecret::OfSize(static_cast<std::size_t>(std::min<std::uint64_t>(chunk, needed)));
    const std::size_t chunkBlocks = buffer.Size() / block;

    while (wholeBlocks > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(wholeBlocks, chunkBlocks));
        const std::size_t got = ReadFully(in, buffer.Data(), want * block);
        // Blocks that arrived before a short read are written before the error.
        const std::size_t complete = got / block;
        transform(buffer.Data(), complete);
        out.Write(buffer.Data(), complete * block);
        if (complete < want)
            invalid_format();
        wholeBlocks -= want;
        report_progress(progress, in, static_cast<std::int64_t>(size));
    }

    std::uint8_t* last = buffer.Data();
    if (encrypt) {
        const std::size_t tail = static_cast<std::size_t>(size % block);
        std::fill(last, last + block, std::uint8_t{0});
        if (ReadFully(in, last, tail) < tail)
            invalid_format();
        last[block - 1] = static_cast<std::uint8_t>(tail);
        transform(last, 1);
        out.Write(last, block);
    } else {
        if (ReadFully(in, last, block) < block)
            invalid_format();
        transform(last, 1);
        // A count larger than the block comes from a wrong key or damaged
        // data; the whole block is then the best there is to give.
        out.Write(last, std::min<std::size_t>(last[block - 1], block));
    }
    report_progress(progress, in, static_cast<std::int64_t>(size));
}

namespace {

// Whether the input holds bytes past `size`: a file whose size says nothing
// of its length (those of /proc give 0), or one that grew.
bool bytes_past(TFileStream& in, std::int64_t size)
{
    char probe;
    return in.ReadAt(size, &probe, 1) != 0;
}

}  // namespace

std::unique_ptr<TAtomicFile> run_file(const std::string& inName, const std::string& outName, std::size_t block,
                                      TDirection direction, const std::function<void(TStream&, TStream&)>& streamProc)
{
    TFileStream in(inName, TFileMode::OpenRead);
    const TFileInfo before = in.Info();
    // The output is never readable by more users than the input, whatever
    // had its name before; a symbolic link there is not written through.
    TSaveRules rules;
    rules.followLinks = false;
    rules.mode = before.permissions & 0777;
    rules.keepExisting = false;
    // The output would take the input's place (the same file under another
    // name, through a link, in another letter case): refused, as cp does,
    // before anything is read.
    rules.notTheFile = before.id;
    auto out = std::make_unique<TAtomicFile>(outName, outName, rules);
    if (bytes_past(in, before.size))
        throw EFOpenError(inName, "its size does not tell its length");
    // Every locked file is whole blocks; anything else was cut short or is
    // no locked file, and its last block would give a wrong tail.
    if (direction == TDirection::Decrypt && before.size % static_cast<std::int64_t>(block) != 0)
        invalid_format();
    // Nothing keeps another program from writing the input meanwhile (on
    // POSIX); an output of a changing input would be neither version. An
    // input cut short shows first as a short read: the change is the cause.
    const auto requireUnchanged = [&] {
        if (!in.Info().SameContentStamp(before) || bytes_past(in, before.size))
            throw Exception(fill_message(kFileChangedWhileRead, {inName}));
    };
    try {
        streamProc(in, out->Stream());
    } catch (const ECipherException&) {
        requireUnchanged();
        throw;
    }
    requireUnchanged();
    out->Stream().WritingDone();
    return out;
}

}  // namespace sealwick
