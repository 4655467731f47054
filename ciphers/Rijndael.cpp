// Rijndael with a 128-bit block (AES for 16-, 24- and 32-byte keys). The
// S-boxes and the round tables are built at compile time from the FIPS-197
// definitions. Columns are 32-bit words read little-endian, so byte r of a
// word is row r of the state. The look-ups index by key- and data-dependent
// bytes, so the routine is not constant-time.
#include "ciphers/Rijndael.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "ciphers/Bytes.h"

namespace sealwick {

namespace {

constexpr std::uint8_t xtime(std::uint8_t a)
{
    return std::uint8_t(a << 1 ^ (a & 0x80 ? 0x1B : 0));
}

// Product in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t p = 0;
    for (; b; b >>= 1, a = xtime(a))
        if (b & 1)
            p ^= a;
    return p;
}

constexpr std::uint8_t rotl8(std::uint8_t x, int n)
{
    return std::uint8_t(x << n | x >> (8 - n));
}

using ByteTable = std::array<std::uint8_t, 256>;
using WordTables = std::array<std::array<std::uint32_t, 256>, 4>;

// Powers of the generator 3 and their logarithms: the inverse of x is
// 3^(255 - log x), one look-up where a search through every y would take
// more steps than a compiler's constant evaluation allows.
struct TLogTables {
    ByteTable power;
    ByteTable log;
};

constexpr TLogTables make_logs()
{
    TLogTables t{};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        t.power[i] = p;
        t.log[p] = std::uint8_t(i);
        p = std::uint8_t(p ^ xtime(p));  // times 3
    }
    return t;
}

constexpr TLogTables Logs = make_logs();

// The multiplicative inverse followed by the affine map.
constexpr ByteTable make_sbox()
{
    ByteTable s{};
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = x ? Logs.power[(255 - Logs.log[x]) % 255] : 0;
        s[x] = std::uint8_t(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^ rotl8(inverse, 4) ^
                            0x63);
    }
    return s;
}

constexpr ByteTable S = make_sbox();

constexpr ByteTable make_inverse_sbox()
{
    ByteTable inv{};
    for (int x = 0; x < 256; ++x)
        inv[S[x]] = std::uint8_t(x);
    return inv;
}

constexpr ByteTable InvS = make_inverse_sbox();

constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 | std::uint32_t(b3) << 24;
}

// Table n holds the column bytes of table 0 moved n positions towards the end.
constexpr WordTables rotations_of(const std::array<std::uint32_t, 256>& first)
{
    WordTables t{};
    for (int x = 0; x < 256; ++x)
        for (int n = 0; n < 4; ++n)
            t[n][x] = n ? (first[x] << (8 * n) | first[x] >> (32 - 8 * n)) : first[x];
    return t;
}

// SubBytes and MixColumns of one byte: bytes 2·S[x], S[x], S[x], 3·S[x].
constexpr WordTables make_t()
{
    std::array<std::uint32_t, 256> t0{};
    for (int x = 0; x < 256; ++x)
        t0[x] = word(gmul(S[x], 2), S[x], S[x], gmul(S[x], 3));
    return rotations_of(t0);
}

// InvMixColumns of one byte, no S-box: bytes 0E·x, 09·x, 0D·x, 0B·x.
constexpr WordTables make_u()
{
    std::array<std::uint32_t, 256> u0{};
    for (int x = 0; x < 256; ++x) {
        const auto b = std::uint8_t(x);
        u0[x] = word(gmul(b, 0x0E), gmul(b, 0x09), gmul(b, 0x0D), gmul(b, 0x0B));
    }
    return rotations_of(u0);
}

constexpr WordTables T = make_t();
constexpr WordTables U = make_u();

static_assert(S[0] == 0x63 && S[1] == 0x7C && S[2] == 0x77 && S[3] == 0x7B);
static_assert(InvS[0] == 0x52 && InvS[1] == 0x09 && InvS[2] == 0x6A && InvS[3] == 0xD5);
static_assert(T[0][0] == word(0xC6, 0x63, 0x63, 0xA5));
static_assert(T[1][0] == word(0xA5, 0xC6, 0x63, 0x63));
static_assert(U[0][1] == word(0x0E, 0x09, 0x0D, 0x0B));
static_assert(U[1][1] == word(0x0B, 0x0E, 0x09, 0x0D));

inline std::uint8_t byte_of(std::uint32_t w, int row)
{
    return std::uint8_t(w >> (8 * row));
}

inline std::uint32_t sub_word(std::uint32_t w)
{
    return word(S[byte_of(w, 0)], S[byte_of(w, 1)], S[byte_of(w, 2)], S[byte_of(w, 3)]);
}

struct State {
    std::uint32_t c0, c1, c2, c3;  // the four columns
};

inline State load_state(const std::uint8_t* bytes)
{
    return {load32_le(bytes), load32_le(bytes + 4), load32_le(bytes + 8), load32_le(bytes + 12)};
}

inline State add_round_key(State s, const TRDLBlock& key)
{
    const State k = load_state(key.data());
    return {s.c0 ^ k.c0, s.c1 ^ k.c1, s.c2 ^ k.c2, s.c3 ^ k.c3};
}

// SubBytes, ShiftRows and MixColumns of output column c, from the input
// columns c, c+1, c+2, c+3.
inline std::uint32_t t_column(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return T[0][byte_of(a, 0)] ^ T[1][byte_of(b, 1)] ^ T[2][byte_of(c, 2)] ^ T[3][byte_of(d, 3)];
}

inline std::uint32_t s_column(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return word(S[byte_of(a, 0)], S[byte_of(b, 1)], S[byte_of(c, 2)], S[byte_of(d, 3)]);
}

State encrypt_block(const TRDLContext& context, State s)
{
    s = add_round_key(s, context.Rk[0]);
    for (int r = 1; r < context.Rounds; ++r) {
        s = {t_column(s.c0, s.c1, s.c2, s.c3), t_column(s.c1, s.c2, s.c3, s.c0), t_column(s.c2, s.c3, s.c0, s.c1),
             t_column(s.c3, s.c0, s.c1, s.c2)};
        s = add_round_key(s, context.Rk[r]);
    }
    s = {s_column(s.c0, s.c1, s.c2, s.c3), s_column(s.c1, s.c2, s.c3, s.c0), s_column(s.c2, s.c3, s.c0, s.c1),
         s_column(s.c3, s.c0, s.c1, s.c2)};
    return add_round_key(s, context.Rk[context.Rounds]);
}

// InvShiftRows with InvSubBytes of output column c: row r comes from column c - r.
inline std::uint32_t inv_s_column(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return word(InvS[byte_of(a, 0)], InvS[byte_of(b, 1)], InvS[byte_of(c, 2)], InvS[byte_of(d, 3)]);
}

inline State inverse_shift_sub(State s)
{
    return {inv_s_column(s.c0, s.c3, s.c2, s.c1), inv_s_column(s.c1, s.c0, s.c3, s.c2),
            inv_s_column(s.c2, s.c1, s.c0, s.c3), inv_s_column(s.c3, s.c2, s.c1, s.c0)};
}

inline std::uint32_t inv_mix_column(std::uint32_t x)
{
    return U[0][byte_of(x, 0)] ^ U[1][byte_of(x, 1)] ^ U[2][byte_of(x, 2)] ^ U[3][byte_of(x, 3)];
}

// The inverse cipher over the round keys as the key schedule left them.
State decrypt_block(const TRDLContext& context, State s)
{
    s = inverse_shift_sub(add_round_key(s, context.Rk[context.Rounds]));
    for (int r = context.Rounds - 1; r >= 1; --r) {
        s = add_round_key(s, context.Rk[r]);
        s = {inv_mix_column(s.c0), inv_mix_column(s.c1), inv_mix_column(s.c2), inv_mix_column(s.c3)};
        s = inverse_shift_sub(s);
    }
    return add_round_key(s, context.Rk[0]);
}

}  // namespace

void rdl_init(const void* key, std::int32_t keySize, TRDLContext& context, TDirection direction)
{
    std::memset(&context, 0, sizeof context);
    context.Encrypt = encrypting(direction);

    // The round keys hold the schedule's words W[0..4·15-1] one after the
    // other. The schedule always writes further than the copied key bytes
    // reach, so the round keys beyond Nr stay zero.
    auto W = [&](int i) { return &context.Rk[i / 4][4 * (i % 4)]; };
    const auto* keyBytes = static_cast<const std::uint8_t*>(key);
    const std::int32_t copied = std::clamp<std::int32_t>(keySize, 0, 15 * 16);
    for (std::int32_t i = 0; i < copied; ++i)
        context.Rk[i / 16][i % 16] = keyBytes[i];

    const int nk = std::clamp<std::int32_t>(std::max<std::int32_t>(keySize, 0) / 4, 4, 8);
    const int nr = nk + 6;
    context.Rounds = nr;

    std::uint8_t rcon = 1;
    for (int i = nk; i < 4 * (nr + 1); ++i) {
        std::uint32_t temp = load32_le(W(i - 1));
        if (i % nk == 0) {
            temp = sub_word(temp >> 8 | temp << 24) ^ rcon;
            rcon = xtime(rcon);
        } else if (nk != 4 && nk != 6 && i % nk == 4) {
            temp = sub_word(temp);
        }
        store32_le(W(i), load32_le(W(i - nk)) ^ temp);
    }
}

void rdl_crypt_block(const TRDLContext& context, TRDLBlock& block)
{
    State s = load_state(block.data());
    s = context.Encrypt ? encrypt_block(context, s) : decrypt_block(context, s);
    store32_le(&block[0], s.c0);
    store32_le(&block[4], s.c1);
    store32_le(&block[8], s.c2);
    store32_le(&block[12], s.c3);
}

}  // namespace sealwick
