// Portable batch loops over the block routines.
#include "ciphers/BlockBatch.h"

#include <cstring>

#include "ciphers/Bytes.h"

namespace {

// Runs `routine` on each `Block`-sized piece of `data`, through a local copy
// so the block routines keep their array signatures.
template <class Block, class Routine>
void each_block(std::uint8_t* data, std::size_t blocks, Routine routine)
{
    Block block;
    for (std::size_t i = 0; i < blocks; ++i, data += block.size()) {
        std::memcpy(block.data(), data, block.size());
        routine(block);
        std::memcpy(data, block.data(), block.size());
    }
}

}  // namespace

void BFEncryptBlocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks, bool)
{
    // Once keyed, the block routine XORs word 0 with the even P entries and
    // word 1 with the odd ones, in either direction.
    std::uint32_t even = 0, odd = 0;
    for (int i = 0; i < 18; i += 2) {
        even ^= context.PBox[i];
        odd ^= context.PBox[i + 1];
    }
    for (std::size_t i = 0; i < blocks; ++i, data += 8) {
        store32_le(data, load32_le(data) ^ even);
        store32_le(data + 4, load32_le(data + 4) ^ odd);
    }
}

void DESEncryptBlocks(const TDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { EncryptDES(context, b); });
}

void TripleDESEncryptBlocks(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { EncryptTripleDES(context, b); });
}

void RDLEncryptBlocks(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TRDLBlock>(data, blocks, [&](TRDLBlock& b) { EncryptRDL(context, b); });
}
