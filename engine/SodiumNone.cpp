// A build without libsodium (for Windows, until its libsodium is built
// there): the modern formats are not in it, and every routine says so.
#include "engine/Sodium.h"

#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

bool SodiumBuiltIn()
{
    return false;
}

void SodiumReady()
{
    throw Exception(kNoSodium);
}

TSecret Sha256Of(std::initializer_list<std::string_view>)
{
    SodiumReady();
    return {};
}

TSecret Sha512Of(std::initializer_list<std::string_view>)
{
    SodiumReady();
    return {};
}

TSecret HmacSha256Of(std::string_view, std::initializer_list<std::string_view>)
{
    SodiumReady();
    return {};
}

TSecret HkdfSha256(std::string_view, std::string_view, std::string_view, std::size_t)
{
    SodiumReady();
    return {};
}

TSecret Argon2id(std::string_view, std::string_view, std::uint64_t, std::uint64_t, std::size_t)
{
    SodiumReady();
    return {};
}

void ChaCha20Xor(std::uint8_t*, std::size_t, std::string_view, std::uint32_t, std::string_view)
{
    SodiumReady();
}

TSecret Scrypt(std::string_view, std::string_view, int, int, int, std::size_t)
{
    SodiumReady();
    return {};
}

TSecret X25519Public(std::string_view)
{
    SodiumReady();
    return {};
}

TSecret X25519Shared(std::string_view, std::string_view)
{
    SodiumReady();
    return {};
}

void ChaCha20Poly1305Seal(std::uint8_t*, std::size_t, std::string_view, std::string_view)
{
    SodiumReady();
}

}  // namespace sealwick
