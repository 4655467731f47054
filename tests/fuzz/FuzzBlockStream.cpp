// The block stream procedures under each method, any key and any input:
// decrypting reads the whole blocks only and writes at most their bytes, or
// raises "Invalid file format" when there is not one whole block or a read
// falls short of the size the stream promised; encrypting and decrypting
// again gives the input back.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/BlockStream.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace sealwick;

namespace {

// A memory stream that promises `extra` more bytes than it holds, as a file
// cut short under a reader does.
class TShortStream : public TStream {
public:
    TShortStream(const std::string& bytes, std::int64_t extra) : inner_(bytes), extra_(extra) { inner_.SetPosition(0); }
    std::int64_t Size() const override { return inner_.Size() + extra_; }
    std::int64_t Position() const override { return inner_.Position(); }
    void SetPosition(std::int64_t position) override { inner_.SetPosition(position); }
    std::size_t Read(void* buffer, std::size_t count) override { return inner_.Read(buffer, count); }
    void Write(const void* buffer, std::size_t count) override { inner_.Write(buffer, count); }

private:
    TMemoryStream inner_;
    std::int64_t extra_;
};

struct TKeys {
    TMethod method;
    std::array<std::uint8_t, 240> bytes{};  // the Rijndael set-up reads at most 240
    std::int32_t rdlKeySize;
};

// The method's stream procedure, keyed from the first bytes of `keys.bytes`
// (for Rijndael, with its key size).
void run(const TKeys& keys, TStream& in, TStream& out, bool encrypt)
{
    with_method(keys.method, [&](auto m) {
        using Key = typename TMethodTraits<m.value>::Key;
        if constexpr (std::is_same_v<Key, TRDLKey>) {
            method_stream<m.value>(in, out, TRDLKey{keys.bytes.data(), keys.rdlKeySize}, direction_of(encrypt));
        } else {
            Key key;
            std::memcpy(key.data(), keys.bytes.data(), key.size());
            method_stream<m.value>(in, out, key, direction_of(encrypt));
        }
    });
}

std::string transform(const TKeys& keys, const std::string& bytes, bool encrypt)
{
    TMemoryStream in(bytes);
    in.SetPosition(0);
    TMemoryStream out;
    run(keys, in, out, encrypt);
    return out.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TKeys keys;
    keys.method = *method_of_index(input.Byte() % 4);
    keys.rdlKeySize = input.Byte() % 241;
    const std::uint8_t promisedExtra = input.Byte() % 33;
    const std::string key =
        input.Take(keys.method == TMethod::Rijndael ? static_cast<std::size_t>(keys.rdlKeySize) : 16);
    std::copy(key.begin(), key.end(), keys.bytes.begin());
    const std::string bytes = input.Rest();
    const std::size_t B = entry_of(keys.method).blockSize;
    const std::size_t whole = bytes.size() / B;

    // Decrypting.
    std::string plain;
    try {
        plain = transform(keys, bytes, false);
        FUZZ_REQUIRE(whole >= 1);
        FUZZ_REQUIRE(plain.size() <= whole * B);
        FUZZ_REQUIRE(plain.size() >= (whole - 1) * B);
        // The tail after the last whole block is never read.
        FUZZ_REQUIRE(transform(keys, bytes.substr(0, whole * B), false) == plain);
    } catch (const Exception& e) {
        FUZZ_REQUIRE(is_format_error(e));
        FUZZ_REQUIRE(whole == 0);
    }

    // Decrypting a stream that delivers less than its size promised.
    if (promisedExtra != 0) {
        TShortStream in(bytes, promisedExtra);
        TMemoryStream out;
        const bool falls_short = (bytes.size() + promisedExtra) / B > whole;
        try {
            run(keys, in, out, false);
            FUZZ_REQUIRE(!falls_short);
        } catch (const Exception& e) {
            FUZZ_REQUIRE(is_format_error(e));
            FUZZ_REQUIRE(falls_short || whole == 0);
        }
        FUZZ_REQUIRE(static_cast<std::size_t>(out.Size()) <= bytes.size());
    }

    // The round trip, with the exact encrypted length.
    const std::string sealed = transform(keys, bytes, true);
    FUZZ_REQUIRE(sealed.size() == (whole + 1) * B);
    FUZZ_REQUIRE(transform(keys, sealed, false) == bytes);
    return 0;
}
