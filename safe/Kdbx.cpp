#include "safe/Kdbx.h"

#include <algorithm>
#include <limits>

#include "engine/EncryptedText.h"
#include "engine/Sodium.h"
#include "platform/Exception.h"
#include "platform/Stream.h"

namespace sealwick {

namespace {

// The format's identifiers (UUIDs, in their byte order in the file).
constexpr std::string_view kSignature{"\x03\xd9\xa2\x9a\x67\xfb\x4b\xb5", 8};
constexpr std::string_view kVersion4{"\x00\x00\x04\x00", 4};  // minor 0, major 4
constexpr std::string_view kChaCha20Cipher{"\xd6\x03\x8a\x2b\x8b\x6f\x4c\xb5\xa5\x24\x33\x9a\x31\xdb\xb5\x9a", 16};
constexpr std::string_view kArgon2id{"\x9e\x29\x8b\x19\x56\xdb\x47\x73\xb2\x3d\xfc\x3e\xc6\xf0\xa1\xe6", 16};
constexpr std::uint32_t kArgon2Version = 0x13;
constexpr std::uint32_t kInnerChaCha20 = 3;

// The size of the stream's blocks: KeePass's own choice.
constexpr std::size_t kBlockBytes = 1 << 20;

// The block index of the header's HMAC.
constexpr std::uint64_t kHeaderIndex = std::numeric_limits<std::uint64_t>::max();

std::string LittleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A field of the outer or the inner header: its id, its size, its bytes.
void AppendField(std::string& out, std::uint8_t id, std::string_view data)
{
    out += static_cast<char>(id);
    out += LittleEndian(data.size(), 4);
    out.append(data);
}

void AppendField(TSecret& out, std::uint8_t id, std::string_view data)
{
    out.Append(std::string(1, static_cast<char>(id)) + LittleEndian(data.size(), 4));
    out.Append(data);
}

// KeePass's typed key-value list (the key derivation's parameters).
class TVariantDictionary {
public:
    enum TType : std::uint8_t { UInt32 = 0x04, UInt64 = 0x05, Bytes = 0x42 };
    void Add(TType type, std::string_view name, std::string_view value)
    {
        bytes_ += static_cast<char>(type);
        bytes_ += LittleEndian(name.size(), 4);
        bytes_.append(name);
        bytes_ += LittleEndian(value.size(), 4);
        bytes_.append(value);
    }
    std::string Finished() const { return bytes_ + '\0'; }

private:
    std::string bytes_{"\x00\x01", 2};  // version 1.0
};

std::string Base64Of(std::string_view bytes)
{
    TMemoryStream in(bytes);
    TMemoryStream out;
    SwEncodeBase64(in, out);
    return out.ToString();
}

// The inner stream: ChaCha20 under the first 32 bytes of the SHA-512 of the
// inner key, with the next 12 as its nonce, one key stream through every
// protected value in document order.
class TInnerStream {
public:
    explicit TInnerStream(const TSecret& innerKey) : hash_(sha512_of({innerKey.View()})) {}

    std::string Protect(std::string_view value)
    {
        TSecret bytes;
        bytes.Append(value);
        for (std::size_t i = 0; i < bytes.Size(); ++i) {
            if (used_ == block_.Size())
                NextBlock();
            bytes.Data()[i] ^= block_.Data()[used_++];
        }
        return Base64Of(bytes.View());
    }

private:
    void NextBlock()
    {
        std::fill(block_.Data(), block_.Data() + block_.Size(), 0);
        chacha20_xor(block_.Data(), block_.Size(), hash_.View().substr(32, kChaCha20NonceBytes), counter_++,
                     hash_.View().substr(0, 32));
        used_ = 0;
    }

    TSecret hash_;
    TSecret block_ = TSecret::OfSize(64);  // the key stream's current block
    std::size_t used_ = 64;
    std::uint32_t counter_ = 0;
};

// The key of block `index`'s HMAC.
TSecret BlockKey(std::uint64_t index, const TSecret& hmacBase)
{
    return sha512_of({LittleEndian(index, 8), hmacBase.View()});
}

}  // namespace

std::string WriteKdbx(std::string_view groupName, const std::vector<TKeePassEntry>& entries,
                      const TSecret& masterPassword, const TKdbxCost& cost)
{
    sodium_ready();
    const std::string masterSeed = random_bytes(32);
    const std::string nonce = random_bytes(kChaCha20NonceBytes);
    const std::string salt = random_bytes(kArgon2idSaltBytes);
    const TSecret innerKey(random_bytes(64));

    // The XML first: it raises for what it cannot carry before the slow
    // key derivation runs.
    TInnerStream inner(innerKey);
    const TSecret document =
        WriteKeePassXml(groupName, entries, [&inner](std::string_view value) { return inner.Protect(value); });

    TVariantDictionary kdf;
    kdf.Add(TVariantDictionary::Bytes, "$UUID", kArgon2id);
    kdf.Add(TVariantDictionary::UInt32, "V", LittleEndian(kArgon2Version, 4));
    kdf.Add(TVariantDictionary::Bytes, "S", salt);
    kdf.Add(TVariantDictionary::UInt32, "P", LittleEndian(1, 4));
    kdf.Add(TVariantDictionary::UInt64, "M", LittleEndian(cost.memoryBytes, 8));
    kdf.Add(TVariantDictionary::UInt64, "I", LittleEndian(cost.iterations, 8));

    std::string header;
    header.append(kSignature);
    header.append(kVersion4);
    AppendField(header, 2, kChaCha20Cipher);
    AppendField(header, 3, LittleEndian(0, 4));  // no compression
    AppendField(header, 4, masterSeed);
    AppendField(header, 7, nonce);
    AppendField(header, 11, kdf.Finished());
    AppendField(header, 0, "\r\n\r\n");

    // The password is the only part of the composite key.
    const TSecret compositeKey = sha256_of({sha256_of({masterPassword.View()}).View()});
    const TSecret transformedKey = argon2id(compositeKey.View(), salt, cost.iterations, cost.memoryBytes, 32);
    const TSecret cipherKey = sha256_of({masterSeed, transformedKey.View()});
    const TSecret hmacBase = sha512_of({masterSeed, transformedKey.View(), "\x01"});

    TSecret payload;
    AppendField(payload, 1, LittleEndian(kInnerChaCha20, 4));
    AppendField(payload, 2, innerKey.View());
    AppendField(payload, 0, {});
    payload.Append(document.View());
    // Encrypted in place: from here on the buffer holds no plain text.
    chacha20_xor(payload.Data(), payload.Size(), nonce, 0, cipherKey.View());

    std::string out = header;
    out.append(sha256_of({header}).View());
    out.append(hmac_sha256_of(BlockKey(kHeaderIndex, hmacBase).View(), {header}).View());
    const std::string_view encrypted = payload.View();
    for (std::uint64_t index = 0, at = 0;; ++index) {
        const std::string_view data = encrypted.substr(at, kBlockBytes);
        const std::string size = LittleEndian(data.size(), 4);
        out.append(hmac_sha256_of(BlockKey(index, hmacBase).View(), {LittleEndian(index, 8), size, data}).View());
        out += size;
        out.append(data);
        at += data.size();
        if (data.empty())  // the final, empty block ends the stream
            break;
    }
    return out;
}

}  // namespace sealwick
