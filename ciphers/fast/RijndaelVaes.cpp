// Built with VAES and AVX-512F enabled for this file only; nothing here runs
// unless the processor has them. Everything but the entry point stays in
// this file.
#include "ciphers/fast/RijndaelVaes.h"

#include "ciphers/fast/RijndaelNi.h"
#include "platform/Wipe.h"

#if SEALWICK_FAST_X86
#include <immintrin.h>

namespace sealwick {

namespace {

constexpr std::size_t kVectors = 8;  // 32 blocks in flight

struct RoundKeys {
    __m512i K[15];  // each round key in all four lanes
    int Rounds;
};

void load_keys(const TRDLContext& context, RoundKeys& keys)
{
    const auto* rk = reinterpret_cast<const std::uint8_t*>(&context.Rk[0]);
    const int nr = context.Rounds;
    keys.Rounds = nr;
    auto at = [&](int r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 16 * r)); };
    // Not _mm512_broadcast_i32x4: GCC 12's version trips its own
    // uninitialised-value warning.
    auto wide = [](__m128i k) {
        const long long lo = _mm_cvtsi128_si64(k), hi = _mm_extract_epi64(k, 1);
        return _mm512_set_epi64(hi, lo, hi, lo, hi, lo, hi, lo);
    };
    if (context.Encrypt) {
        for (int r = 0; r <= nr; ++r)
            keys.K[r] = wide(at(r));
    } else {
        // The equivalent inverse cipher's keys, as in the AES-NI path.
        keys.K[0] = wide(at(nr));
        for (int r = 1; r < nr; ++r)
            keys.K[r] = wide(_mm_aesimc_si128(at(nr - r)));
        keys.K[nr] = wide(at(0));
    }
}

template <bool Encrypt>
void run(const RoundKeys& keys, std::uint8_t* data, std::size_t vectors)
{
    const int nr = keys.Rounds;
    std::size_t i = 0;
    for (; i + kVectors <= vectors; i += kVectors) {
        __m512i b[kVectors];
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kVectors; ++j)
            b[j] = _mm512_xor_si512(_mm512_loadu_si512(data + 64 * (i + j)), keys.K[0]);
        for (int r = 1; r < nr; ++r)
#pragma GCC unroll 8
            for (std::size_t j = 0; j < kVectors; ++j)
                b[j] = Encrypt ? _mm512_aesenc_epi128(b[j], keys.K[r]) : _mm512_aesdec_epi128(b[j], keys.K[r]);
#pragma GCC unroll 8
        for (std::size_t j = 0; j < kVectors; ++j)
            _mm512_storeu_si512(data + 64 * (i + j), Encrypt ? _mm512_aesenclast_epi128(b[j], keys.K[nr])
                                                             : _mm512_aesdeclast_epi128(b[j], keys.K[nr]));
    }
    for (; i < vectors; ++i) {
        __m512i b = _mm512_xor_si512(_mm512_loadu_si512(data + 64 * i), keys.K[0]);
        for (int r = 1; r < nr; ++r)
            b = Encrypt ? _mm512_aesenc_epi128(b, keys.K[r]) : _mm512_aesdec_epi128(b, keys.K[r]);
        _mm512_storeu_si512(data + 64 * i, Encrypt ? _mm512_aesenclast_epi128(b, keys.K[nr])
                                                   : _mm512_aesdeclast_epi128(b, keys.K[nr]));
    }
}

}  // namespace

void rdl_crypt_blocks_vaes(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    RoundKeys keys;
    load_keys(context, keys);
    const std::size_t vectors = blocks / 4;
    if (context.Encrypt)
        run<true>(keys, data, vectors);
    else
        run<false>(keys, data, vectors);
    secure_wipe(&keys, sizeof keys);
    // The last one to three blocks.
    if (blocks % 4)
        rdl_crypt_blocks_ni(context, data + 64 * vectors, blocks % 4);
}

}  // namespace sealwick

#else

namespace sealwick {

void rdl_crypt_blocks_vaes(const TRDLContext&, std::uint8_t*, std::size_t) {}

}  // namespace sealwick

#endif
