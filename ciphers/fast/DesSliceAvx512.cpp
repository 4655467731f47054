// Bitsliced DES on 512-bit vectors: 512 blocks a batch. Built with AVX-512F
// enabled for this file only; nothing here runs unless the processor has it.
#include "ciphers/fast/DesSlice.h"

#if SEALWICK_FAST_X86
#include <immintrin.h>

#include "ciphers/fast/DesSliceCore.h"

namespace sealwick {

namespace {

// Shifts through the compiler's vector extension: the shift intrinsics of
// GCC 12 trip its own uninitialised-value warning.
typedef unsigned long long U64x8 __attribute__((vector_size(64)));

struct Avx512 {
    using V = __m512i;
    static constexpr std::size_t kLanes = 8;

    static V load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
    static void store(std::uint8_t* p, V v) { _mm512_storeu_si512(p, v); }
    static V xor_(V a, V b) { return _mm512_xor_si512(a, b); }
    static V xor3(V a, V b, V c) { return _mm512_ternarylogic_epi64(a, b, c, 0x96); }
    template <int J>
    static void exchange(V& a, V& b, V m)
    {
        // 0xCA: the second operand where m is set, the third elsewhere.
        const V high = _mm512_ternarylogic_epi64(m, a, V(U64x8(b) << J), 0xCA);
        b = _mm512_ternarylogic_epi64(m, V(U64x8(a) >> J), b, 0xCA);
        a = high;
    }
    static V set64(std::uint64_t m) { return _mm512_set1_epi64(static_cast<long long>(m)); }
    template <int Table>
    static V lut3(V a, V b, V c)
    {
        return _mm512_ternarylogic_epi64(a, b, c, Table);
    }
};

}  // namespace

void des_slice_blocks_avx512(const TDESSliceKeys& keys, std::uint8_t* data, std::size_t blocks)
{
    des_slice::Slice<Avx512>::blocks(keys, data, blocks);
}

}  // namespace sealwick

#else

namespace sealwick {

void des_slice_blocks_avx512(const TDESSliceKeys&, std::uint8_t*, std::size_t) {}

}  // namespace sealwick

#endif
