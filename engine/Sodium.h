// The modern primitives that KeePass databases and age files are made of,
// all from libsodium: SHA-2, HMAC-SHA-256 and HKDF over it, Argon2id,
// scrypt, X25519, ChaCha20 and ChaCha20-Poly1305. Nothing here is cryptography of our own, only
// the forms the two formats take the library's routines in; no other file
// calls libsodium. Keys and what is derived from them come back as TSecret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/RandomBytes.h"
#include "platform/Secret.h"

namespace sealwick {

// Readies libsodium once per process (any thread); raises Exception when
// the library cannot start, or when this build has none (a Windows build
// made before its libsodium; sodium_built_in says which). Every routine here
// calls it itself.
void sodium_ready();
bool sodium_built_in();

// `size` bytes from the system's random source (FillRandom,
// platform/RandomBytes.h), as the formats' byte strings.
inline std::string random_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    FillRandom(bytes.data(), size);
    return bytes;
}

// The digest of the parts one after the other.
TSecret sha256_of(std::initializer_list<std::string_view> parts);
TSecret sha512_of(std::initializer_list<std::string_view> parts);

// HMAC-SHA-256 (RFC 2104) under a key of any length, of the parts one after
// the other: 32 bytes.
TSecret hmac_sha256_of(std::string_view key, std::initializer_list<std::string_view> parts);

// HKDF-SHA-256 (RFC 5869): `length` bytes (at most 255 * 32) from the input
// key `ikm`, `salt` (empty: the hash's length of zeros) and `info`.
TSecret hkdf_sha256(std::string_view ikm, std::string_view salt, std::string_view info, std::size_t length);

// Argon2id (RFC 9106, version 0x13, one lane, no secret or associated
// data): a `length`-byte key from `password` and `salt` (16 bytes) over
// `memoryBytes` for `iterations` passes. Raises Exception when it cannot
// get the memory.
TSecret argon2id(std::string_view password, std::string_view salt, std::uint64_t iterations, std::uint64_t memoryBytes,
                 std::size_t length);
inline constexpr std::size_t kArgon2idSaltBytes = 16;

// XORs `size` bytes in place with the ChaCha20 key stream (RFC 8439: a
// 32-byte key, a 12-byte nonce, the block counter starting at `counter`).
void chacha20_xor(std::uint8_t* data, std::size_t size, std::string_view nonce, std::uint32_t counter,
                  std::string_view key);
inline constexpr std::size_t kChaCha20NonceBytes = 12;

// scrypt (RFC 7914) with N = 2^logN: a `length`-byte key. Raises Exception
// when it cannot get its memory (128 * r * N bytes).
TSecret scrypt(std::string_view password, std::string_view salt, int logN, int r, int p, std::size_t length);

// X25519 (RFC 7748): the public key of a 32-byte secret, and the secret
// shared with a public key. The shared secret of a public key of low order
// (all zeros) raises Exception.
TSecret x25519_public(std::string_view secret);
TSecret x25519_shared(std::string_view secret, std::string_view publicKey);
inline constexpr std::size_t kX25519Bytes = 32;

// ChaCha20-Poly1305 (RFC 8439, 12-byte nonce, no associated data): encrypts
// `size` bytes at `data` in place and writes the 16-byte tag at
// data + size.
void chacha20_poly1305_seal(std::uint8_t* data, std::size_t size, std::string_view nonce, std::string_view key);
inline constexpr std::size_t kPoly1305TagBytes = 16;

// Bytes viewed as text and back, for the formats' byte strings.
inline std::string_view bytes_view(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace sealwick
