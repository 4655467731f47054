/*
 * Checks how a stream of arbitrary length is cut into cipher blocks and put together again, for
 * the methods of kMethodTable or for one chosen method. Most tests send bytes through run_stream
 * and compare the result with block_by_block, which uses the single-block routine alone and knows
 * nothing of chunks or the final block, so the padding stays visible. Other tests use fixed
 * vectors, since a round trip alone would not notice two directions swapped consistently. The rest
 * cover input that is too short, too long or shorter than its stated size, and the progress
 * callback, which may stop the work by throwing.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/BlockStream.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"

using namespace sealwick;

namespace {

// "xx" stands for the next input byte; the rest is literal hex.
std::string expandLayout(const std::string& pattern, const std::string& input)
{
    std::string hex;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Each "xx" takes one input byte and moves two characters on, one here and one in the
        // loop. With the input byte A0, "xx 00 01" becomes the bytes A0 00 01.
        if (pattern.compare(i, 2, "xx") == 0) {
            hex += to_hex(input.substr(next++, 1));
            ++i;
        } else if (pattern[i] != ' ') {
            hex += pattern[i];
        }
    }
    return from_hex(hex);
}

struct Layout {
    std::size_t length;
    const char* blocks;  // before encryption
};

// The final block holds the leftover bytes, zeros, and their count in its last byte. Input that
// fills its blocks exactly, or is empty, still gets a final block, with count 0.
const std::vector<Layout> kLayout8 = {
    {0, "00 00 00 00 00 00 00 00"},
    {1, "xx 00 00 00 00 00 00 01"},
    {7, "xx xx xx xx xx xx xx 07"},
    {8, "xx xx xx xx xx xx xx xx  00 00 00 00 00 00 00 00"},
    {9, "xx xx xx xx xx xx xx xx  xx 00 00 00 00 00 00 01"},
    {15, "xx xx xx xx xx xx xx xx  xx xx xx xx xx xx xx 07"},
};

// At most 15 bytes are left over, so the count byte never collides with data: 15 bytes fill all
// but the last place, which holds 0F.
const std::vector<Layout> kLayout16 = {
    {0, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {1, "xx 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
    {15, "xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx 0F"},
    {16, "xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {17, "xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx xx  xx 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
};

// Gives "(nothing raised)" when f succeeds, which fails the comparison in the caller. An exception
// of an unrelated type is not caught here.
std::string invalidFormatOf(const std::function<void()>& f)
{
    return message_of<ECipherException>(f);
}

}  // namespace

TEST(BlockStream, LayoutOfEveryMethod)
{
    for (const TMethodEntry& m : kMethodTable) {
        for (const Layout& row : m.blockSize == 8 ? kLayout8 : kLayout16) {
            SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(row.length) + " bytes");
            const std::string input = counting_bytes(row.length);
            const std::string encrypted = run_stream(m.method, input, true);
            EXPECT_EQ(to_hex(block_by_block(m.method, encrypted, false)), to_hex(expandLayout(row.blocks, input)));
        }
    }
}

// The published vectors, through the stream: this pins which direction each
// cipher's set-up and block routine are given.
TEST(BlockStream, FirstBlockMatchesThePublishedVectors)
{
    // The input is one whole block, so the stream adds a final block of its own; substr keeps only
    // the block the vector describes.
    EXPECT_EQ(to_hex(run_stream(TMethod::DES, from_hex("0123456789ABCDEF"), true).substr(0, 8)), "85e813540f0ab405");
    EXPECT_EQ(to_hex(run_stream(TMethod::TripleDES, from_hex("5468652071756663"), true).substr(0, 8)),
              "c44862f70cf2fbdc");
    EXPECT_EQ(to_hex(run_stream(TMethod::Rijndael, from_hex("00112233445566778899aabbccddeeff"), true).substr(0, 16)),
              "69c4e0d86a7b0430d8cdb78070b4c55a");

    // Key size 0: 16 zero key bytes, whatever the buffer holds.
    TMemoryStream empty;
    TMemoryStream out;
    method_stream<TMethod::Rijndael>(empty, out, TRDLKey{kRDLKey.data(), 0}, TDirection::Encrypt);
    EXPECT_EQ(to_hex(out.ToString()), "66e94bd4ef8a2c3b884cfa59ca342b2e");
}

TEST(BlockStream, RoundTripForEveryLengthAroundTheBlockEdges)
{
    for (const TMethodEntry& m : kMethodTable) {
        for (std::size_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(n) + " bytes");
            // Starting at 0x00 makes the first data byte equal to the zero fill. For one byte,
            // only the count tells the block from that of an empty input.
            const std::string input = counting_bytes(n, 0x00);
            const std::string encrypted = run_stream(m.method, input, true);
            // With 8-byte blocks, 7 bytes give 8, and 8 bytes give 16 because of the added final
            // block.
            EXPECT_EQ(encrypted.size(), (n / m.blockSize + 1) * m.blockSize);
            EXPECT_EQ(run_stream(m.method, encrypted, false), input);
        }
    }
}

// Inputs over several chunks give exactly the bytes of one block at a time.
TEST(BlockStream, LargeInputsEqualBlockByBlock)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string input = counting_bytes(3 * 65536 + 21);
        const std::string encrypted = run_stream(m.method, input, true);
        std::string blocks = input.substr(0, input.size() / m.blockSize * m.blockSize);
        // Builds the expected final block by hand. The input has 196629 bytes, which leaves 5 over
        // for blocks of 8 and of 16, so it is those 5 bytes, zeros and a last byte of 5.
        std::string last(m.blockSize, '\0');
        const std::size_t tail = input.size() % m.blockSize;
        last.replace(0, tail, input.substr(input.size() - tail));
        last.back() = static_cast<char>(tail);
        EXPECT_TRUE(encrypted == block_by_block(m.method, blocks + last, true));
        EXPECT_TRUE(run_stream(m.method, encrypted, false) == input);
    }
}

TEST(BlockStream, DecryptingLessThanOneBlockFailsAndWritesNothing)
{
    for (const TMethodEntry& m : kMethodTable) {
        // Length 0 must fail too, since even an empty input encrypts to one block.
        for (std::size_t n : {std::size_t{0}, std::size_t{5}, m.blockSize - 1}) {
            SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(n) + " bytes");
            TMemoryStream in(counting_bytes(n));
            TMemoryStream out;
            EXPECT_EQ(invalidFormatOf([&] { run_stream(m.method, in, out, false); }), kInvalidFileFormat);
            EXPECT_EQ(out.Size(), 0);
        }
    }
}

TEST(BlockStream, BytesAfterTheLastWholeBlockAreIgnored)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string input = counting_bytes(m.blockSize + 3);
        const std::string encrypted = run_stream(m.method, input, true);
        // The final block is the last whole one, not the last bytes. With 8-byte blocks, 11 bytes
        // encrypt to 16; of the 19 bytes given here, the 3 beyond the second block are dropped.
        EXPECT_EQ(run_stream(m.method, encrypted + "\x01\x02\x03", false), input);
    }
}

// The count byte of the final block says how many of its bytes are data;
// a count beyond the block gives the whole block, never more.
TEST(BlockStream, FinalBlockCountByte)
{
    const std::string first = counting_bytes(8);
    for (unsigned count : {0u, 3u, 7u, 8u, 9u, 200u, 255u}) {
        SCOPED_TRACE(count);
        std::string last = counting_bytes(8, 0x10);
        last.back() = static_cast<char>(count);
        const std::string stream = block_by_block(TMethod::DES, first + last, true);
        // Count 3 gives 8 + 3 = 11 bytes. From 8 upwards the result is 16 bytes, and the count
        // byte itself comes out as data.
        const std::string expected = first + last.substr(0, std::min(count, 8u));
        EXPECT_EQ(to_hex(run_stream(TMethod::DES, stream, false)), to_hex(expected));
    }
}

// A stream that delivers fewer bytes than its size promised: the blocks that
// arrived are written, then the error is raised.
TEST(BlockStream, ShortReadWritesWhatArrivedThenFails)
{
    struct Case {
        const char* what;
        std::size_t held;
        std::int64_t promisedExtra;
        bool encrypt;
        std::size_t written;  // bytes written before the error
    };
    // In the first case the size says 20 but 13 bytes arrive: one whole block is written and the 5
    // bytes after it are not. In the last, all 70000 bytes form whole blocks, so they are all
    // written although the size says 140000.
    const std::vector<Case> cases = {
        {"encrypting, a whole block missing", 13, 7, true, 8},
        {"encrypting, the tail missing", 9, 1, true, 8},
        {"decrypting, whole blocks missing", 24, 16, false, 24},
        {"decrypting, the final block missing", 16, 8, false, 16},
        {"encrypting, short in the second chunk", 70000, 70000, true, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string held = counting_bytes(c.held);
        TOverpromisingStream in(held, c.promisedExtra);
        TMemoryStream out;
        EXPECT_EQ(invalidFormatOf([&] { run_stream(TMethod::DES, in, out, c.encrypt); }), kInvalidFileFormat);
        // No final block is expected after the error, so the output is just the whole blocks, each
        // transformed on its own.
        const std::string expected = block_by_block(TMethod::DES, held.substr(0, c.written), c.encrypt);
        EXPECT_TRUE(out.ToString() == expected) << out.Size() << " bytes written";
    }
}

TEST(BlockStream, ProgressAfterEachChunkAndAtTheEnd)
{
    std::vector<std::int64_t> positions;
    run_stream(TMethod::Blowfish, counting_bytes(150000), true, [&](std::int64_t position, std::int64_t size) {
        EXPECT_EQ(size, 150000);
        positions.push_back(position);
    });
    // Has to stop the test on failure, as back() below needs a non-empty vector.
    ASSERT_GE(positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // Positions count input bytes: the output is 150008 bytes long with its final block, yet the
    // last report is 150000.
    EXPECT_EQ(positions.back(), 150000);
}

TEST(BlockStream, ProgressMayAbort)
{
    EXPECT_THROW(
        run_stream(TMethod::Rijndael, counting_bytes(100), true, [](std::int64_t, std::int64_t) { throw EAbort(); }),
        EAbort);
}

// A size of 2^31 blocks overflows a 32-bit block count, which would skip the
// whole blocks and quietly write a lone final block. The 64-bit count asks
// for the first chunk and finds it missing.
TEST(BlockStream, BlockCountIsNotCutToThirtyTwoBits)
{
    // The shift must be done in 64 bits: 8 << 31 is 2^34 bytes, or 2^31 blocks of 8, too large for
    // an int.
    TOverpromisingStream in("", std::int64_t{8} << 31);
    TMemoryStream out;
    EXPECT_EQ(invalidFormatOf([&] { run_stream(TMethod::Blowfish, in, out, true); }), kInvalidFileFormat);
    EXPECT_EQ(out.Size(), 0);
}
