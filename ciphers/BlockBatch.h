// Many blocks at once: the same result as the block routine applied to each
// of `blocks` consecutive blocks in place, for the block stream's hot loop.
// Implementations may use faster paths (processor instructions, several
// blocks in flight); every one of them must give exactly these bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Ciphers.h"

namespace sealwick {

void BFEncryptBlocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks, bool encrypt);
void DESEncryptBlocks(const TDESContext& context, std::uint8_t* data, std::size_t blocks);
void TripleDESEncryptBlocks(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks);
void RDLEncryptBlocks(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

// Whether the Rijndael batch routine has the processor's AES instructions
// here, and so runs about as fast as memory on one core.
bool RDLBlocksAccelerated();

}  // namespace sealwick
