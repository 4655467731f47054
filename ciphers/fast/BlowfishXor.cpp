#include "ciphers/fast/BlowfishXor.h"

#include <cstring>

#include "platform/Wipe.h"

void BFXorBlocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks)
{
    std::uint32_t even = 0, odd = 0;
    for (int i = 0; i < 18; i += 2) {
        even ^= context.PBox[i];
        odd ^= context.PBox[i + 1];
    }
    // The pattern as bytes, so the 64-bit XOR below is right on any host byte order.
    std::uint8_t pattern[8];
    for (int i = 0; i < 4; ++i) {
        pattern[i] = std::uint8_t(even >> (8 * i));
        pattern[4 + i] = std::uint8_t(odd >> (8 * i));
    }
    std::uint64_t word;
    std::memcpy(&word, pattern, 8);
    // Plain loads and stores through memcpy: the compiler widens this loop
    // to the vector registers of the baseline instruction set.
    for (std::size_t i = 0; i < blocks; ++i, data += 8) {
        std::uint64_t block;
        std::memcpy(&block, data, 8);
        block ^= word;
        std::memcpy(data, &block, 8);
    }
    secure_wipe(pattern, sizeof pattern);
    secure_wipe(&word, sizeof word);
    secure_wipe(&even, sizeof even);
    secure_wipe(&odd, sizeof odd);
}
