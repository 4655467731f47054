/*
 * Applies the one-block Blowfish, DES, Triple DES and Rijndael routines to a run of consecutive
 * blocks, in place and in order, carrying nothing from one block to the next.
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
    // The count is in blocks, not bytes: 3 Rijndael blocks cover 48 bytes, and 0 leaves the buffer
    // untouched.
    for (std::size_t i = 0; i < blocks; ++i, data += block.size()) {
        // Copying with memcpy lets `data` have any alignment.
        std::memcpy(block.data(), data, block.size());
        routine(block);
        std::memcpy(data, block.data(), block.size());
    }
}

}  // namespace

void bf_crypt_blocks_portable(const TBFContext& context, std::uint8_t* data, std::size_t blocks, TDirection direction)
{
    // The direction is passed with each call here; the other wrappers take none.
    each_block<TBFBlock>(data, blocks, [&](TBFBlock& b) { bf_crypt_block(context, b, direction); });
}

void des_crypt_blocks_portable(const TDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { des_crypt_block(context, b); });
}

void triple_des_crypt_blocks_portable(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    each_block<TDESBlock>(data, blocks, [&](TDESBlock& b) { triple_des_crypt_block(context, b); });
}

void rdl_crypt_blocks_portable(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    // rdl_init fixed the direction, so decrypting needs a context keyed for it.
    each_block<TRDLBlock>(data, blocks, [&](TRDLBlock& b) { rdl_crypt_block(context, b); });
}

}  // namespace sealwick
