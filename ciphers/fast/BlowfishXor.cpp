#include "ciphers/fast/BlowfishXor.h"

#include <cstring>

#include "platform/Wipe.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sealwick {

void bf_xor_blocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks)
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
    std::size_t i = 0;
#if defined(__SSE2__)
    // Two blocks per 16-byte register, four registers a step: SSE2 is part
    // of every x86-64 processor.
    const __m128i pair = _mm_set1_epi64x(static_cast<long long>(word));
    for (; i + 8 <= blocks; i += 8, data += 64) {
        auto* p = reinterpret_cast<__m128i*>(data);
        const __m128i a = _mm_loadu_si128(p), b = _mm_loadu_si128(p + 1);
        const __m128i c = _mm_loadu_si128(p + 2), d = _mm_loadu_si128(p + 3);
        _mm_storeu_si128(p, _mm_xor_si128(a, pair));
        _mm_storeu_si128(p + 1, _mm_xor_si128(b, pair));
        _mm_storeu_si128(p + 2, _mm_xor_si128(c, pair));
        _mm_storeu_si128(p + 3, _mm_xor_si128(d, pair));
    }
#endif
    for (; i < blocks; ++i, data += 8) {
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

}  // namespace sealwick
