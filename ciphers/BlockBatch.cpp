// Portable batch loops over the block routines.
#include "ciphers/BlockBatch.h"

#include "ciphers/Bytes.h"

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
