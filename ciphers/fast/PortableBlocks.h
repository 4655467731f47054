// The portable batch loops: the block routine applied to each block in turn.
// They are the reference every fast path is tested against, and the path
// taken where the processor has no faster one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Ciphers.h"

namespace sealwick {

void bf_crypt_blocks_portable(const TBFContext& context, std::uint8_t* data, std::size_t blocks, TDirection direction);
void des_crypt_blocks_portable(const TDESContext& context, std::uint8_t* data, std::size_t blocks);
void triple_des_crypt_blocks_portable(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks);
void rdl_crypt_blocks_portable(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
