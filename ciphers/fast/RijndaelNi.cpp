// Built with the AES instruction set enabled for this file only; nothing here
// runs unless the processor has it. Everything but the entry point stays in
// this file, so no inline code built with these flags is shared with others.
#include "ciphers/fast/RijndaelNi.h"

#include "platform/Wipe.h"

#if SEALWICK_FAST_X86
#include <immintrin.h>

namespace sealwick {

namespace {

constexpr int kInFlight = 8;

// Round keys for one direction: the encryption keys as they stand, or for
// decryption the equivalent inverse cipher's keys (reversed, the inner ones
// passed through InvMixColumns).
struct RoundKeys {
    __m128i K[15];
    int Rounds;
};

void load_keys(const TRDLContext& context, RoundKeys& keys)
{
    const auto* rk = reinterpret_cast<const std::uint8_t*>(&context.Rk[0]);
    const int nr = context.Rounds;
    keys.Rounds = nr;
    auto at = [&](int r) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rk + 16 * r)); };
    if (context.Encrypt) {
        for (int r = 0; r <= nr; ++r)
            keys.K[r] = at(r);
    } else {
        keys.K[0] = at(nr);
        for (int r = 1; r < nr; ++r)
            keys.K[r] = _mm_aesimc_si128(at(nr - r));
        keys.K[nr] = at(0);
    }
}

template <bool Encrypt>
inline __m128i aes_round(__m128i b, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenc_si128(b, k);
    else
        return _mm_aesdec_si128(b, k);
}

template <bool Encrypt>
inline __m128i last_round(__m128i b, __m128i k)
{
    if constexpr (Encrypt)
        return _mm_aesenclast_si128(b, k);
    else
        return _mm_aesdeclast_si128(b, k);
}

template <bool Encrypt>
void run(const RoundKeys& keys, std::uint8_t* data, std::size_t blocks)
{
    const int nr = keys.Rounds;
    auto* p = reinterpret_cast<__m128i*>(data);
    std::size_t i = 0;
    for (; i + kInFlight <= blocks; i += kInFlight) {
        __m128i b[kInFlight];
#pragma GCC unroll 8
        for (int j = 0; j < kInFlight; ++j)
            b[j] = _mm_xor_si128(_mm_loadu_si128(p + i + j), keys.K[0]);
        for (int r = 1; r < nr; ++r)
#pragma GCC unroll 8
            for (int j = 0; j < kInFlight; ++j)
                b[j] = aes_round<Encrypt>(b[j], keys.K[r]);
#pragma GCC unroll 8
        for (int j = 0; j < kInFlight; ++j)
            _mm_storeu_si128(p + i + j, last_round<Encrypt>(b[j], keys.K[nr]));
    }
    for (; i < blocks; ++i) {
        __m128i b = _mm_xor_si128(_mm_loadu_si128(p + i), keys.K[0]);
        for (int r = 1; r < nr; ++r)
            b = aes_round<Encrypt>(b, keys.K[r]);
        _mm_storeu_si128(p + i, last_round<Encrypt>(b, keys.K[nr]));
    }
}

}  // namespace

void rdl_crypt_blocks_ni(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    RoundKeys keys;
    load_keys(context, keys);
    if (context.Encrypt)
        run<true>(keys, data, blocks);
    else
        run<false>(keys, data, blocks);
    secure_wipe(&keys, sizeof keys);
}

}  // namespace sealwick

#else

namespace sealwick {

void rdl_crypt_blocks_ni(const TRDLContext&, std::uint8_t*, std::size_t) {}

}  // namespace sealwick

#endif
