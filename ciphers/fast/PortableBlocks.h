// The portable batch loops: the block routine applied to each block in turn.
// They are the reference every fast path is tested against, and the path
// taken where the processor has no faster one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/Ciphers.h"

namespace sealwick {

void BFEncryptBlocksPortable(const TBFContext& context, std::uint8_t* data, std::size_t blocks, bool encrypt);
void DESEncryptBlocksPortable(const TDESContext& context, std::uint8_t* data, std::size_t blocks);
void TripleDESEncryptBlocksPortable(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks);
void RDLEncryptBlocksPortable(const TRDLContext& context, std::uint8_t* data, std::size_t blocks);

}  // namespace sealwick
