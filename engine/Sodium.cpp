/*
 * Wraps libsodium's hashes, key derivations, X25519 and ChaCha20 so that failures become
 * exceptions and results come back as TSecret. No libsodium routine but sodium_init is reached
 * before sodium_ready has passed. Sizes that libsodium takes for granted are checked first, since
 * it receives bare pointers and would read past a short key or nonce. HKDF is built here from
 * hmac_sha256_of; the other routines hand their work to the library.
 */
#include "engine/Sodium.h"

#include <sodium.h>

#include <algorithm>

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

namespace {

const unsigned char* uchars(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

bool sodium_built_in()
{
    return true;
}

void sodium_ready()
{
    // Safe to call from several threads; 1 means it was ready already.
    static const int started = sodium_init();
    // The result is kept for the life of the process, so after a failed start every later call
    // raises too, without another try.
    if (started < 0)
        throw Exception(kSodiumCouldNotStart);
}

// Parts are hashed with no separator or length between them: {"ab", "c"} and {"a", "bc"} give the
// same digest. A caller that needs them told apart must encode the boundaries itself.
TSecret sha256_of(std::initializer_list<std::string_view> parts)
{
    sodium_ready();
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    for (std::string_view part : parts)
        crypto_hash_sha256_update(&state, uchars(part), part.size());
    TSecret digest = TSecret::OfSize(crypto_hash_sha256_BYTES);
    crypto_hash_sha256_final(&state, digest.Data());
    // The state still holds traces of the input, which may be a password or key.
    sodium_memzero(&state, sizeof state);
    return digest;
}

TSecret sha512_of(std::initializer_list<std::string_view> parts)
{
    sodium_ready();
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    for (std::string_view part : parts)
        crypto_hash_sha512_update(&state, uchars(part), part.size());
    TSecret digest = TSecret::OfSize(crypto_hash_sha512_BYTES);
    crypto_hash_sha512_final(&state, digest.Data());
    sodium_memzero(&state, sizeof state);
    return digest;
}

// Uses the init, update and final calls because they take a key of any length; the one-shot
// crypto_auth_hmacsha256 expects exactly 32 bytes.
TSecret hmac_sha256_of(std::string_view key, std::initializer_list<std::string_view> parts)
{
    sodium_ready();
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, uchars(key), key.size());
    for (std::string_view part : parts)
        crypto_auth_hmacsha256_update(&state, uchars(part), part.size());
    TSecret mac = TSecret::OfSize(crypto_auth_hmacsha256_BYTES);
    crypto_auth_hmacsha256_final(&state, mac.Data());
    sodium_memzero(&state, sizeof state);
    return mac;
}

// Extracts a pseudorandom key from ikm, with the salt as the HMAC key, then expands it in 32-byte
// blocks. A length of 0 skips the loop and gives an empty secret.
TSecret hkdf_sha256(std::string_view ikm, std::string_view salt, std::string_view info, std::size_t length)
{
    constexpr std::size_t kHash = crypto_auth_hmacsha256_BYTES;
    if (length > 255 * kHash)
        throw Exception(kHkdfTooLong);
    // HMAC pads its key with zeros, so the empty salt is the hash's length
    // of zeros already.
    const TSecret pseudoRandomKey = hmac_sha256_of(salt, {ikm});
    TSecret out;
    TSecret previous;
    // The length limit, 255 * 32 = 8160 bytes, keeps the one-byte counter from wrapping before the
    // loop ends.
    for (unsigned char counter = 1; out.Size() < length; ++counter) {
        const char count = static_cast<char>(counter);
        // Each block covers the block before it, info and the counter, which starts at 1; for the
        // first block, previous is still empty.
        previous = hmac_sha256_of(pseudoRandomKey.View(), {previous.View(), info, std::string_view(&count, 1)});
        // Cuts the last block to fit: for length 42 the first round adds 32 bytes and the second
        // 10.
        out.Append(previous.View().substr(0, std::min(kHash, length - out.Size())));
    }
    return out;
}

TSecret argon2id(std::string_view password, std::string_view salt, std::uint64_t iterations, std::uint64_t memoryBytes,
                 std::size_t length)
{
    sodium_ready();
    static_assert(kArgon2idSaltBytes == crypto_pwhash_argon2id_SALTBYTES);
    // libsodium takes the salt without a length and reads 16 bytes from it.
    if (salt.size() != kArgon2idSaltBytes)
        throw Exception(kArgon2SaltSize);
    TSecret key = TSecret::OfSize(length);
    if (crypto_pwhash_argon2id(key.Data(), length, password.data(), password.size(), uchars(salt), iterations,
                               memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Exception(kArgon2OutOfMemory);
    return key;
}

// XOR with the same key, nonce and counter undoes itself, so one call serves both to encrypt and
// to decrypt. The counter counts 64-byte blocks: starting at 1 skips the first 64 bytes of key
// stream.
void chacha20_xor(std::uint8_t* data, std::size_t size, std::string_view nonce, std::uint32_t counter,
                  std::string_view key)
{
    sodium_ready();
    static_assert(kChaCha20NonceBytes == crypto_stream_chacha20_ietf_NONCEBYTES);
    if (nonce.size() != kChaCha20NonceBytes || key.size() != crypto_stream_chacha20_ietf_KEYBYTES)
        throw Exception(kChaCha20Sizes);
    crypto_stream_chacha20_ietf_xor_ic(data, data, size, uchars(nonce), counter, uchars(key));
}

// Calls the low-level form, which takes N, r and p directly rather than libsodium's operation and
// memory limits. N is shifted as a 64-bit value, so logN must stay below 64; logN 15 gives N =
// 32768.
TSecret scrypt(std::string_view password, std::string_view salt, int logN, int r, int p, std::size_t length)
{
    sodium_ready();
    TSecret key = TSecret::OfSize(length);
    if (crypto_pwhash_scryptsalsa208sha256_ll(uchars(password), password.size(), uchars(salt), salt.size(),
                                              std::uint64_t{1} << logN, static_cast<std::uint32_t>(r),
                                              static_cast<std::uint32_t>(p), key.Data(), length) != 0)
        throw Exception(kScryptOutOfMemory);
    return key;
}

TSecret x25519_public(std::string_view secret)
{
    sodium_ready();
    if (secret.size() != crypto_scalarmult_SCALARBYTES)
        throw Exception(kX25519SecretSize);
    TSecret publicKey = TSecret::OfSize(crypto_scalarmult_BYTES);
    crypto_scalarmult_base(publicKey.Data(), uchars(secret));
    return publicKey;
}

// Both sides reach the same 32 bytes, each from its own secret and the other's public key.
TSecret x25519_shared(std::string_view secret, std::string_view publicKey)
{
    sodium_ready();
    if (secret.size() != crypto_scalarmult_SCALARBYTES || publicKey.size() != crypto_scalarmult_BYTES)
        throw Exception(kX25519KeySize);
    TSecret shared = TSecret::OfSize(crypto_scalarmult_BYTES);
    // libsodium refuses a result of all zeros (a public key of low order).
    if (crypto_scalarmult(shared.Data(), uchars(secret), uchars(publicKey)) != 0)
        throw Exception(kInvalidX25519Key);
    return shared;
}

// The buffer must have room for size + 16 bytes, as the tag goes right after the data. A nonce
// must not be used twice under one key.
void chacha20_poly1305_seal(std::uint8_t* data, std::size_t size, std::string_view nonce, std::string_view key)
{
    sodium_ready();
    static_assert(kPoly1305TagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);
    if (nonce.size() != crypto_aead_chacha20poly1305_ietf_NPUBBYTES ||
        key.size() != crypto_aead_chacha20poly1305_ietf_KEYBYTES)
        throw Exception(kChaCha20Poly1305Sizes);
    // The null and zero arguments are, in order, the tag length, which is fixed, the absent
    // associated data and its length, and a secret nonce this cipher does not use.
    crypto_aead_chacha20poly1305_ietf_encrypt_detached(data, data + size, nullptr, data, size, nullptr, 0, nullptr,
                                                       uchars(nonce), uchars(key));
}

}  // namespace sealwick
