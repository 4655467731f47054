// Many blocks at once: the same result as the block routine applied to each
// of `blocks` consecutive blocks in place, for the block stream's hot loop.
// Implementations may use faster paths (processor instructions, several
// blocks in flight); every one of them must give exactly these bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Ciphers.h"

namespace sealwick {

void bf_crypt_blocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks, TDirection direction);
void des_crypt_blocks(const TDESContext& context, std::uint8_t* data, std::size_t blocks);
void triple_des_crypt_blocks(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks);
void rdl_crypt_blocks(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

// Whether the Rijndael batch routine has the processor's AES instructions
// here, and so runs about as fast as memory on one core.
bool rdl_blocks_accelerated();

}  // namespace sealwick
