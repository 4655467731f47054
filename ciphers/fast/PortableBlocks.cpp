/*
 * Applies a single-block cipher routine in place to consecutive blocks of a buffer, each block by
 * itself with nothing carried over to the next; the entry points differ only in block type and
 * routine.
 */
#include "ciphers/fast/PortableBlocks.h"

#include <cstring>

namespace sealwick {

namespace {

// Runs `routine` on each `Block`-sized piece of `data`, through a local copy
// so the block routines keep their array signatures.
template <class Block, class Routine>
void each_block(std::uint8_t* data, std::size_t blocks, Routine routine)
{
    Block block;
    // The buffer must hold `blocks` whole blocks, as no length is checked here; a count of zero
    // leaves it untouched.
    for (std::size_t i = 0; i < blocks; ++i, data += block.size()) {
        std::memcpy(block.data(), data, block.size());
        routine(block);
        std::memcpy(data, block.data(), block.size());
    }
}

}  // namespace

void BFEncryptBlocksPortable(const TBFContext& context, std::uint8_t* data, std::size_t blocks, bool encrypt)
{
    // The direction travels with each call here, while the other routines get nothing but the
    // context and the block.
    each_block<TBFBlock>(data, blocks, [&](TBFBlock& b) { EncryptBF(context, b, encrypt); });
}

void DESEncryptBlocksPortable(const TDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { EncryptDES(context, b); });
}

void TripleDESEncryptBlocksPortable(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { EncryptTripleDES(context, b); });
}

void RDLEncryptBlocksPortable(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TRDLBlock>(data, blocks, [&](TRDLBlock& b) { EncryptRDL(context, b); });
}

}  // namespace sealwick
