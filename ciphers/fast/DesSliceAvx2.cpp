// Bitsliced DES on 256-bit vectors: 256 blocks a batch. Built with AVX2
// enabled for this file only; nothing here runs unless the processor has it.
#include "ciphers/fast/DesSlice.h"

#if SEALWICK_FAST_X86
#include <immintrin.h>

#include "ciphers/fast/DesSliceCore.h"

namespace sealwick {

namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr std::size_t kLanes = 4;

    static V load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
    static V xor3(V a, V b, V c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }
    // Whole 32- and 16-bit groups take an immediate blend, bytes a blend by
    // mask; smaller groups go through an XOR of the differences.
    template <int J>
    static void exchange(V& a, V& b, V m)
    {
        const V down = _mm256_srli_epi64(a, J), up = _mm256_slli_epi64(b, J);
        if constexpr (J == 32) {
            a = _mm256_blend_epi32(a, up, 0xAA);
            b = _mm256_blend_epi32(down, b, 0xAA);
        } else if constexpr (J == 16) {
            a = _mm256_blend_epi16(a, up, 0xAA);
            b = _mm256_blend_epi16(down, b, 0xAA);
        } else if constexpr (J == 8) {
            a = _mm256_blendv_epi8(up, a, m);
            b = _mm256_blendv_epi8(b, down, m);
        } else {
            const V t = _mm256_and_si256(_mm256_xor_si256(down, b), m);
            a = _mm256_xor_si256(a, _mm256_slli_epi64(t, J));
            b = _mm256_xor_si256(b, t);
        }
    }
    static V set64(std::uint64_t m) { return _mm256_set1_epi64x(static_cast<long long>(m)); }
    static V mux(V s, V b, V a) { return _mm256_xor_si256(a, _mm256_and_si256(_mm256_xor_si256(a, b), s)); }
    static V ones() { return _mm256_set1_epi32(-1); }
    static V not_(V a) { return _mm256_xor_si256(a, ones()); }

    // Any function of two inputs: bit (b << 1 | c) of Table.
    template <int Table>
    static V lut2(V b, V c)
    {
        // clang-format off
        if constexpr (Table == 0x0) return _mm256_setzero_si256();
        else if constexpr (Table == 0x1) return not_(_mm256_or_si256(b, c));
        else if constexpr (Table == 0x2) return _mm256_andnot_si256(b, c);
        else if constexpr (Table == 0x3) return not_(b);
        else if constexpr (Table == 0x4) return _mm256_andnot_si256(c, b);
        else if constexpr (Table == 0x5) return not_(c);
        else if constexpr (Table == 0x6) return _mm256_xor_si256(b, c);
        else if constexpr (Table == 0x7) return not_(_mm256_and_si256(b, c));
        else if constexpr (Table == 0x8) return _mm256_and_si256(b, c);
        else if constexpr (Table == 0x9) return not_(_mm256_xor_si256(b, c));
        else if constexpr (Table == 0xA) return c;
        else if constexpr (Table == 0xB) return not_(_mm256_andnot_si256(c, b));
        else if constexpr (Table == 0xC) return b;
        else if constexpr (Table == 0xD) return not_(_mm256_andnot_si256(b, c));
        else if constexpr (Table == 0xE) return _mm256_or_si256(b, c);
        else return ones();
        // clang-format on
    }

    // Any function of three inputs: bit (a << 2 | b << 1 | c) of Table.
    template <int Table>
    static V lut3(V a, V b, V c)
    {
        constexpr int high = Table >> 4, low = Table & 15;
        if constexpr (high == low)
            return lut2<low>(b, c);
        else
            return mux(a, lut2<high>(b, c), lut2<low>(b, c));
    }
};

}  // namespace

void des_slice_blocks_avx2(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks)
{
    des_slice::Slice<Avx2>::blocks(keys, data, blocks);
}

}  // namespace sealwick

#else

namespace sealwick {

void des_slice_blocks_avx2(const TDESSliceKeys&, std::uint8_t*, std::size_t) {}

}  // namespace sealwick

#endif
