// A build without libsodium (for Windows, until its libsodium is built
// there): the modern formats are not in it, and every routine says so.
#include "engine/Sodium.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

// The one routine here that does not raise, so a caller can ask before using the others.
bool sodium_built_in()
{
    return false;
}

// Raises on every call; the routines below call it first, so none of them goes on to give a
// result.
void sodium_ready()
{
    throw Exception(kNoSodium);
}

// The empty secret is never returned, as sodium_ready raises first. The return stays because
// sodium_ready is not declared as never returning.
TSecret sha256_of(std::initializer_list<std::string_view>)
{
    sodium_ready();
    return {};
}

TSecret sha512_of(std::initializer_list<std::string_view>)
{
    sodium_ready();
    return {};
}

TSecret hmac_sha256_of(std::string_view, std::initializer_list<std::string_view>)
{
    sodium_ready();
    return {};
}

TSecret hkdf_sha256(std::string_view, std::string_view, std::string_view, std::size_t)
{
    sodium_ready();
    return {};
}

TSecret argon2id(std::string_view, std::string_view, std::uint64_t, std::uint64_t, std::size_t)
{
    sodium_ready();
    return {};
}

// Raising leaves the data as it was, so a caller cannot take untouched bytes for converted ones.
void chacha20_xor(std::uint8_t*, std::size_t, std::string_view, std::uint32_t, std::string_view)
{
    sodium_ready();
}

TSecret scrypt(std::string_view, std::string_view, int, int, int, std::size_t)
{
    sodium_ready();
    return {};
}

TSecret x25519_public(std::string_view)
{
    sodium_ready();
    return {};
}

TSecret x25519_shared(std::string_view, std::string_view)
{
    sodium_ready();
    return {};
}

// Neither the data nor the tag's place after it is written.
void chacha20_poly1305_seal(std::uint8_t*, std::size_t, std::string_view, std::string_view)
{
    sodium_ready();
}

}  // namespace sealwick
