// The test helper itself, against the FIPS 180-4 examples.
#include <gtest/gtest.h>

#include "tests/support/Hex.h"
#include "tests/support/Sha256.h"

// Hashes each message and compares the digest as lowercase hex, the form to_hex writes.
TEST(Sha256, MatchesTheFipsExamples)
{
    // The second message has 56 bytes; with the padding byte and 8-byte length it needs a second
    // 64-byte block.
    const struct {
        std::string message, digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_hex(sha256({c.message.begin(), c.message.end()})), c.digest) << c.message;
}
