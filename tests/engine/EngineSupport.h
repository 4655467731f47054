// Shared pieces of the engine tests: hex, the four methods under fixed test
// keys, and a block-by-block reference built on the single-block routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ciphers/Ciphers.h"
#include "engine/BlockStream.h"
#include "platform/Stream.h"

using namespace sealwick;

inline std::string from_hex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return bytes;
}

inline std::string to_hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

template <class Key>
Key key_from_hex(const std::string& hex)
{
    Key key{};
    const std::string bytes = from_hex(hex);
    for (std::size_t i = 0; i < key.size() && i < bytes.size(); ++i)
        key[i] = static_cast<std::uint8_t>(bytes[i]);
    return key;
}

struct TestMethod {
    const char* name;
    int index;
    std::size_t block;
};
inline const std::vector<TestMethod> kTestMethods = {
    {"Blowfish", 0, 8}, {"DES", 1, 8}, {"Triple DES", 2, 8}, {"Rijndael", 3, 16}};

// Test keys: the DES and AES ones are those of the published vectors.
inline const TKey128 kBFKey = key_from_hex<TKey128>("00112233445566778899aabbccddeeff");
inline const TKey64 kDESKey = key_from_hex<TKey64>("133457799BBCDFF1");
inline const TKey128 k3DESKey = key_from_hex<TKey128>("0123456789ABCDEF23456789ABCDEF01");
inline const TKey256 kRDLKey = key_from_hex<TKey256>("000102030405060708090a0b0c0d0e0f");
inline constexpr std::int32_t kRDLKeySize = 16;

// The method's stream procedure under its test key.
inline void run_stream(int method, TStream& in, TStream& out, bool encrypt)
{
    switch (method) {
    case 0:
        BFEncryptStream(in, out, kBFKey, encrypt);
        break;
    case 1:
        DESEncryptStream(in, out, kDESKey, encrypt);
        break;
    case 2:
        TripleDESEncryptStream(in, out, k3DESKey, encrypt);
        break;
    default:
        RDLEncryptStream(in, out, kRDLKey.data(), kRDLKeySize, encrypt);
        break;
    }
}

inline std::string run_stream(int method, const std::string& input, bool encrypt)
{
    TMemoryStream in(input);
    TMemoryStream out;
    run_stream(method, in, out, encrypt);
    return out.ToString();
}

// Each block of `blocks` transformed on its own by the single-block routine.
inline std::string block_by_block(int method, std::string blocks, bool encrypt)
{
    auto* p = reinterpret_cast<std::uint8_t*>(blocks.data());
    if (method == 0) {
        TBFContext c;
        InitEncryptBF(kBFKey, c);
        for (std::size_t i = 0; i + 8 <= blocks.size(); i += 8) {
            TBFBlock b;
            std::copy_n(p + i, 8, b.begin());
            EncryptBF(c, b, encrypt);
            std::copy_n(b.begin(), 8, p + i);
        }
    } else if (method == 1 || method == 2) {
        TDESContext c;
        TTripleDESContext c3;
        if (method == 1)
            InitEncryptDES(kDESKey, c, encrypt);
        else
            InitEncryptTripleDES(k3DESKey, c3, encrypt);
        for (std::size_t i = 0; i + 8 <= blocks.size(); i += 8) {
            TDESBlock b;
            std::copy_n(p + i, 8, b.begin());
            method == 1 ? EncryptDES(c, b) : EncryptTripleDES(c3, b);
            std::copy_n(b.begin(), 8, p + i);
        }
    } else {
        TRDLContext c;
        InitEncryptRDL(kRDLKey.data(), kRDLKeySize, c, encrypt);
        for (std::size_t i = 0; i + 16 <= blocks.size(); i += 16) {
            TRDLBlock b;
            std::copy_n(p + i, 16, b.begin());
            EncryptRDL(c, b);
            std::copy_n(b.begin(), 16, p + i);
        }
    }
    return blocks;
}

// Bytes 0, 1, 2, ... of a given length, distinct from the zero fill.
inline std::string counting_bytes(std::size_t n, unsigned start = 0xA0)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((start + i * 7) & 0xFF);
    return s;
}

// A stream that promises more bytes than it holds: its size says `extra`
// more than what a read can deliver.
class TOverpromisingStream : public TMemoryStream {
public:
    TOverpromisingStream(const std::string& bytes, std::int64_t extra) : TMemoryStream(bytes), extra_(extra) {}
    std::int64_t Size() const override { return TMemoryStream::Size() + extra_; }

private:
    std::int64_t extra_;
};

template <class E, class F>
std::string message_of(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "(nothing raised)";
}
