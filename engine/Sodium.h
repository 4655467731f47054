// The modern primitives that KeePass databases and age files are made of,
// all from libsodium: SHA-2, HMAC-SHA-256 and HKDF over it, and random
// bytes. Nothing here is cryptography of our own, only the forms the two
// formats take the library's routines in. Keys and what is derived from them
// come back as TSecret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Secret.h"

namespace sealwick {

// Readies libsodium once per process (any thread); raises Exception when
// the library cannot start. Every routine here calls it itself; call it
// before using libsodium directly.
void SodiumReady();

// `size` bytes from the system's random source.
void RandomFill(std::uint8_t* data, std::size_t size);
std::string RandomBytes(std::size_t size);

// The digest of the parts one after the other.
TSecret Sha256Of(std::initializer_list<std::string_view> parts);
TSecret Sha512Of(std::initializer_list<std::string_view> parts);

// HMAC-SHA-256 (RFC 2104) under a key of any length, of the parts one after
// the other: 32 bytes.
TSecret HmacSha256Of(std::string_view key, std::initializer_list<std::string_view> parts);

// HKDF-SHA-256 (RFC 5869): `length` bytes (at most 255 * 32) from the input
// key `ikm`, `salt` (empty: the hash's length of zeros) and `info`.
TSecret HkdfSha256(std::string_view ikm, std::string_view salt, std::string_view info, std::size_t length);

// Bytes viewed as text and back, for the formats' byte strings.
inline std::string_view BytesView(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace sealwick
