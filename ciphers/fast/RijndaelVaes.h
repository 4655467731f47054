// Rijndael through the vector AES instructions (VAES on 512-bit registers):
// four blocks per instruction, 32 blocks in flight.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Rijndael.h"

namespace sealwick {

// The same result as rdl_crypt_block on each of `blocks` consecutive 16-byte
// blocks in place; keys as for rdl_crypt_blocks_ni. Call only when
// cpu_features().Vaes512 is set.
void rdl_crypt_blocks_vaes(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
