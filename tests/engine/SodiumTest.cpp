// HKDF-SHA-256 as the age format derives its keys: the test cases of
// RFC 5869 (A.1 with salt and info, A.3 with neither), a length that is no
// whole number of hashes among them, and the limit.
#include <gtest/gtest.h>

#include "EngineSupport.h"
#include "engine/Sodium.h"
#include "platform/Exception.h"

using namespace sealwick;

TEST(Sodium, HkdfSha256GivesTheKeysOfRfc5869)
{
    if (!sodium_built_in())
        GTEST_SKIP() << "this build has no libsodium (a Windows build made without SEALWICK_SODIUM_ROOT)";
    struct TCase {
        const char* what;
        std::string ikm, salt, info;
        std::size_t length;
        const char* okm;
    } cases[] = {
        {"A.1", std::string(22, '\x0b'), from_hex("000102030405060708090a0b0c"), from_hex("f0f1f2f3f4f5f6f7f8f9"), 42,
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"A.3", std::string(22, '\x0b'), "", "", 42,
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(to_hex(std::string(hkdf_sha256(c.ikm, c.salt, c.info, c.length).View())), c.okm);
        // A shorter key is the start of the longer one.
        EXPECT_EQ(to_hex(std::string(hkdf_sha256(c.ikm, c.salt, c.info, 16).View())), std::string(c.okm).substr(0, 32));
    }
    EXPECT_THROW(hkdf_sha256("k", "", "", 255 * 32 + 1), Exception);
}
