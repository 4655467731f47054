// Shared pieces of the engine tests: hex, every method under a fixed test
// key, and a block-by-block reference built on the single-block routines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ciphers/Ciphers.h"
#include "ciphers/Methods.h"
#include "engine/BlockStream.h"
#include "engine/Operations.h"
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

// Test keys: the DES and AES ones are those of the published vectors.
inline const TKey128 kBFKey = key_from_hex<TKey128>("00112233445566778899aabbccddeeff");
inline const TKey64 kDESKey = key_from_hex<TKey64>("133457799BBCDFF1");
inline const TKey128 k3DESKey = key_from_hex<TKey128>("0123456789ABCDEF23456789ABCDEF01");
inline const TKey256 kRDLKey = key_from_hex<TKey256>("000102030405060708090a0b0c0d0e0f");
inline constexpr std::int32_t kRDLKeySize = 16;

// The test key of each method, in the order of the method table.
inline const auto kTestKeys = std::make_tuple(kBFKey, kDESKey, k3DESKey, TRDLKey{kRDLKey.data(), kRDLKeySize});
static_assert(std::tuple_size_v<std::decay_t<decltype(kTestKeys)>> == kMethodTable.size());

template <TMethod M>
const typename TMethodTraits<M>::Key& test_key()
{
    return std::get<index_of(M)>(kTestKeys);
}

// The method's stream procedure under its test key.
inline void run_stream(TMethod method, TStream& in, TStream& out, bool encrypt, const TProgressProc& progress = {})
{
    with_method(method,
                [&](auto m) { method_stream<m.value>(in, out, test_key<m.value>(), direction_of(encrypt), progress); });
}

inline std::string run_stream(TMethod method, const std::string& input, bool encrypt,
                              const TProgressProc& progress = {})
{
    TMemoryStream in(input);
    TMemoryStream out;
    run_stream(method, in, out, encrypt, progress);
    return out.ToString();
}

// lock_file (unlock_file) of `fileName` with `progress` handed to the file
// operation: the same component and the same output name.
inline void lock_or_unlock_file(bool lock, std::string_view password, const std::string& fileName, TMethod method,
                                const TProgressProc& progress)
{
    const auto cipher = create_cipher(method, password);
    if (lock)
        cipher->EncryptFile(fileName, fileName + ".locked", progress);
    else
        cipher->DecryptFile(fileName, fileName + ".unlocked", progress);
}

// Each block of `blocks` transformed on its own by the method's single-block
// routine under its test key.
inline std::string block_by_block(TMethod method, std::string blocks, bool encrypt)
{
    with_method(method, [&](auto m) {
        using Traits = TMethodTraits<m.value>;
        typename Traits::Context context;
        Traits::Init(test_key<m.value>(), context, direction_of(encrypt));
        auto* p = reinterpret_cast<std::uint8_t*>(blocks.data());
        for (std::size_t i = 0; i + Traits::kBlockSize <= blocks.size(); i += Traits::kBlockSize) {
            typename Traits::Block block;
            std::copy_n(p + i, block.size(), block.begin());
            Traits::OneBlock(context, block, direction_of(encrypt));
            std::copy_n(block.begin(), block.size(), p + i);
        }
    });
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
