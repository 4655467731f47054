// Rijndael through the processor's AES instructions (AES-NI).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Rijndael.h"

namespace sealwick {

// The same result as rdl_crypt_block on each of `blocks` consecutive 16-byte
// blocks in place, eight blocks in flight. The context's round keys are used
// as they stand; a decryption context's keys are turned into those of the
// equivalent inverse cipher here, which gives the same bytes as the plain
// inverse cipher. Call only when cpu_features().AesNi is set.
void rdl_crypt_blocks_ni(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
