// The ECB block stream and the file procedures built on it.
//
// Layout of every encrypted stream, block size B: the input's whole blocks,
// each transformed on its own, then one final block holding the R = N mod B
// remaining bytes, zeros, and R itself in its last byte. No header, no
// length, no check: the count byte is the only length information.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ciphers/Ciphers.h"
#include "ciphers/Methods.h"
#include "engine/Progress.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/Wipe.h"

namespace sealwick {

// The stream procedure of method M, keyed with `key`: reads `in` from its
// position to its end (block counts come from its total size), writes to
// `out` from its position. A malformed encrypted input raises
// ECipherException "Invalid file format"; blocks already transformed before a
// short read have been written. A final block whose count byte exceeds the
// block size yields the whole block, without an error. Sizes and block counts
// are 64-bit: any input size gives the same layout. An input that does not
// tell its size (Size() < 0: a pipe) is read to its end in constant memory
// and, decrypting, must be whole blocks (engine/UnsizedStream.h). `progress`
// hears of the position after each chunk and at the end.
template <TMethod M>
void method_stream(TStream& in, TStream& out, const typename TMethodTraits<M>::Key& key, TDirection direction,
                   const TProgressProc& progress = {});

// The file procedure of method M without its last step: reads `inName`,
// writes the output whole under a temporary name beside `outName` (or none)
// and hands it back uncommitted; its Commit, or CommitTogether with others
// (platform/AtomicBatch.h), puts it in place. So a failure leaves no partial
// output and an existing output untouched. Errors: EFOpenError (inName),
// EFCreateError (outName), ECipherException; those of putting the output in
// place come from its commit.
template <TMethod M>
std::unique_ptr<TAtomicFile> method_file_uncommitted(const std::string& inName, const std::string& outName,
                                                     const typename TMethodTraits<M>::Key& key, TDirection direction,
                                                     const TProgressProc& progress = {});

// The same with the output put in place.
template <TMethod M>
void method_file(const std::string& inName, const std::string& outName, const typename TMethodTraits<M>::Key& key,
                 TDirection direction, const TProgressProc& progress = {})
{
    method_file_uncommitted<M>(inName, outName, key, direction, progress)->Commit();
}

// ---- The one body of every method's procedures ------------------------------

// `transform(data, n)` transforms n whole blocks in place, called once per
// chunk of many blocks (it may be called from several threads at once).
using TBlockTransform = std::function<void(std::uint8_t* data, std::size_t blocks)>;

// The block stream of `block`-byte blocks. `nearMemorySpeed`: the cipher runs
// about as fast as memory on one core.
void run_block_stream(TStream& in, TStream& out, std::size_t block, TDirection direction, bool nearMemorySpeed,
                      const TBlockTransform& transform, const TProgressProc& progress = {});

// The file procedure around `streamProc(in, out)`, the block stream of
// `block`-byte blocks.
std::unique_ptr<TAtomicFile> run_file(const std::string& inName, const std::string& outName, std::size_t block,
                                      TDirection direction, const std::function<void(TStream&, TStream&)>& streamProc);

template <TMethod M>
void method_stream(TStream& in, TStream& out, const typename TMethodTraits<M>::Key& key, TDirection direction,
                   const TProgressProc& progress)
{
    using Traits = TMethodTraits<M>;
    typename Traits::Context context;
    WipeOnExit wipe(context);
    Traits::Init(key, context, direction);
    run_block_stream(
        in, out, Traits::kBlockSize, direction, Traits::NearMemorySpeed(),
        [&](std::uint8_t* data, std::size_t n) { Traits::Blocks(context, data, n, direction); }, progress);
}

template <TMethod M>
std::unique_ptr<TAtomicFile> method_file_uncommitted(const std::string& inName, const std::string& outName,
                                                     const typename TMethodTraits<M>::Key& key, TDirection direction,
                                                     const TProgressProc& progress)
{
    return run_file(inName, outName, TMethodTraits<M>::kBlockSize, direction,
                    [&](TStream& in, TStream& out) { method_stream<M>(in, out, key, direction, progress); });
}

}  // namespace sealwick
