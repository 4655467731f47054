// Base64 with the standard alphabet and "=" padding, one line. The decoder
// accepts exactly what the encoder writes plus "=" ending any group, so
// encrypted texts joined end to end decode to their streams joined.
#include <array>
#include <cstdint>

#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Secret.h"

namespace sealwick {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotAlphabet = 0xFF;

// Both sizes are whole groups, so a group never straddles two chunks.
constexpr std::size_t kEncodeChunk = 3 * 4096;
constexpr std::size_t kDecodeChunk = 4 * 4096;

constexpr std::array<std::uint8_t, 256> makeValues()
{
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values)
        v = kNotAlphabet;
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<std::uint8_t>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint8_t, 256> kValues = makeValues();

[[noreturn]] void invalid_character()
{
    throw Exception(kInvalidBase64Character);
}

// Only characters from "+" to "z" may stand anywhere in a group, even the
// ignored place after "=".
bool in_accepted_range(std::uint8_t c)
{
    return c >= '+' && c <= 'z';
}

std::uint8_t valueOf(std::uint8_t c)
{
    const std::uint8_t v = kValues[c];
    if (v == kNotAlphabet)
        invalid_character();
    return v;
}

// Bytes of a chunk for the rest of `in`, in whole groups of `group`: no
// more than `most`, and no more than the stream holds, so that a short text
// costs a short buffer. Chunk buffers carry plain text and keys' ciphertext
// alike, so they are secrets.
std::size_t chunk_for(TStream& in, std::size_t most, std::size_t group)
{
    const std::int64_t size = in.Size();
    if (size < 0)
        return most;
    const std::uint64_t left = static_cast<std::uint64_t>(std::max<std::int64_t>(size - in.Position(), 0));
    return static_cast<std::size_t>(std::min<std::uint64_t>(most, (left + group - 1) / group * group));
}

}  // namespace

void SwEncodeBase64(TStream& in, TStream& out)
{
    TSecret input = TSecret::OfSize(chunk_for(in, kEncodeChunk, 3));
    TSecret text = TSecret::OfSize(input.Size() / 3 * 4);
    for (;;) {
        const std::size_t n = ReadFully(in, input.Data(), input.Size());
        if (n == 0)
            return;
        const std::uint8_t* b = input.Data();
        std::uint8_t* t = text.Data();
        std::size_t i = 0;
        for (; i + 3 <= n; i += 3, t += 4) {
            t[0] = kAlphabet[b[i] >> 2];
            t[1] = kAlphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
            t[2] = kAlphabet[((b[i + 1] & 15) << 2) | (b[i + 2] >> 6)];
            t[3] = kAlphabet[b[i + 2] & 63];
        }
        if (n - i == 1) {
            t[0] = kAlphabet[b[i] >> 2];
            t[1] = kAlphabet[(b[i] & 3) << 4];
            t[2] = t[3] = '=';
            t += 4;
        } else if (n - i == 2) {
            t[0] = kAlphabet[b[i] >> 2];
            t[1] = kAlphabet[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
            t[2] = kAlphabet[(b[i + 1] & 15) << 2];
            t[3] = '=';
            t += 4;
        }
        out.Write(text.Data(), static_cast<std::size_t>(t - text.Data()));
        if (n < kEncodeChunk)
            return;
    }
}

void SwDecodeBase64(TStream& in, TStream& out)
{
    TSecret text = TSecret::OfSize(chunk_for(in, kDecodeChunk, 4));
    TSecret bytes = TSecret::OfSize(text.Size() / 4 * 3);
    for (;;) {
        const std::size_t n = ReadFully(in, text.Data(), text.Size());
        if (n == 0)
            return;
        // The encoder never writes a partial group.
        if (n % 4 != 0)
            invalid_character();
        const std::uint8_t* c = text.Data();
        std::uint8_t* b = bytes.Data();
        for (std::size_t i = 0; i < n; i += 4) {
            for (std::size_t k = 0; k < 4; ++k)
                if (!in_accepted_range(c[i + k]))
                    invalid_character();
            const std::uint8_t v0 = valueOf(c[i]);
            const std::uint8_t v1 = valueOf(c[i + 1]);
            *b++ = static_cast<std::uint8_t>((v0 << 2) | (v1 >> 4));
            if (c[i + 2] == '=')
                continue;
            const std::uint8_t v2 = valueOf(c[i + 2]);
            *b++ = static_cast<std::uint8_t>(((v1 & 15) << 4) | (v2 >> 2));
            if (c[i + 3] == '=')
                continue;
            const std::uint8_t v3 = valueOf(c[i + 3]);
            *b++ = static_cast<std::uint8_t>(((v2 & 3) << 6) | v3);
        }
        out.Write(bytes.Data(), static_cast<std::size_t>(b - bytes.Data()));
        if (n < kDecodeChunk)
            return;
    }
}

}  // namespace sealwick
