// Every fast path gives exactly the portable block routine's bytes, on
// random data of many lengths (around the batch edges of each path), for
// every key shape and both directions. A path the processor lacks is skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "ciphers/Ciphers.h"
#include "ciphers/fast/BlowfishXor.h"
#include "ciphers/fast/Cpu.h"
#include "ciphers/fast/DesSlice.h"
#include "ciphers/fast/RijndaelNi.h"
#include "ciphers/fast/RijndaelVaes.h"
#include "platform/ThreadPool.h"

using namespace sealwick;

namespace {

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform and a
// failure can be repeated. Each byte is the low 8 bits of one draw, and n = 0 gives an empty
// vector.
std::vector<std::uint8_t> random_bytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = std::uint8_t(rng());
    return v;
}

// The portable reference, worked on a copy so that the input stays intact. The size must be a
// multiple of sizeof(Block); for no blocks the loop never runs and the result is empty.
template <class Block, class Routine>
std::vector<std::uint8_t> one_by_one(std::vector<std::uint8_t> data, Routine routine)
{
    for (std::size_t at = 0; at < data.size(); at += sizeof(Block)) {
        Block block;
        std::memcpy(block.data(), data.data() + at, block.size());
        routine(block);
        std::memcpy(data.data() + at, block.data(), block.size());
    }
    return data;
}

// Block counts around every batch edge: the four blocks of a vector and the
// 8 and 32 in flight of the AES paths, the 256 and 512 of the bitsliced ones.
const std::size_t kBlockCounts[] = {0, 1, 2, 3, 5, 7, 8, 9, 17, 31, 32, 33, 255, 256, 257, 511, 512, 513, 1024, 1300};

}  // namespace

namespace {

// Available must be asked before Run: an instruction the processor does not have would end the
// whole test program.
struct RijndaelPath {
    const char* Name;
    bool (*Available)();
    void (*Run)(const TRDLContext&, std::uint8_t*, std::size_t);
};

// The lambdas capture nothing and so convert to plain function pointers. The processor is asked
// when a test calls them, not when this table is set up.
const RijndaelPath kRijndaelPaths[] = {
    {"AES-NI", [] { return cpu_features().AesNi; }, rdl_crypt_blocks_ni},
    {"VAES", [] { return cpu_features().Vaes512; }, rdl_crypt_blocks_vaes},
};

}  // namespace

TEST(FastRijndael, EqualsPortableForEveryRoundCountAndDirection)
{
    for (const auto& path : kRijndaelPaths) {
        if (!path.Available())
            continue;
        // Key sizes for 10..14 rounds, the Nk = 5 and 7 schedules among
        // them, and the clamped sizes 0 and 40.
        for (const int keySize : {0, 16, 20, 24, 28, 32, 40}) {
            // Always 40 bytes, so that the largest size tried has a full key behind it. The seed
            // changes with the size (1016 for 16 bytes), which gives each size a key of its own.
            const auto key = random_bytes(40, 1000 + keySize);
            for (const bool encrypt : {true, false}) {
                TRDLContext context;
                // The context holds the direction, so neither Run nor rdl_crypt_block is told it.
                rdl_init(key.data(), keySize, context, direction_of(encrypt));
                for (const std::size_t blocks : kBlockCounts) {
                    // Seeded by the block count: every length has its own data, while both paths
                    // and both directions get the same input for a given length.
                    const auto input = random_bytes(16 * blocks, std::uint32_t(blocks));
                    auto fast = input;
                    // Runs in place on the copy. The count may be 0, and the pointer then leads to
                    // no bytes that could be read or written.
                    path.Run(context, fast.data(), blocks);
                    const auto slow = one_by_one<TRDLBlock>(input, [&](TRDLBlock& b) { rdl_crypt_block(context, b); });
                    ASSERT_EQ(fast, slow) << path.Name << ", key size " << keySize << ", encrypt " << encrypt << ", "
                                          << blocks << " blocks";
                }
            }
        }
    }
}

// bf_xor_blocks takes no direction, since the keyed cipher is an XOR with fixed words. One fast
// routine must therefore match the portable one in both directions.
TEST(FastBlowfish, EqualsPortableInBothDirections)
{
    TBFContext context;
    const auto key = random_bytes(16, 7);
    TKey128 k;
    std::memcpy(k.data(), key.data(), 16);
    bf_init(k, context);
    for (const bool encrypt : {true, false})
        for (const std::size_t blocks : {0, 1, 7, 8, 9, 15, 1000, 1001}) {
            // The counts go from none through both sides of 8 to 1000 and 1001, so that a long run
            // is tried with an even and an odd number of blocks.
            const auto input = random_bytes(8 * blocks, std::uint32_t(blocks));
            auto fast = input;
            bf_xor_blocks(context, fast.data(), blocks);
            const auto slow =
                one_by_one<TBFBlock>(input, [&](TBFBlock& b) { bf_crypt_block(context, b, direction_of(encrypt)); });
            ASSERT_EQ(fast, slow) << blocks << " blocks";
        }
}

namespace {

// Run takes sliced keys and not a cipher's context, so the same entry serves DES and Triple DES.
struct SlicePath {
    const char* Name;
    bool (*Available)();
    void (*Run)(const TDESSliceKeys&, std::uint8_t*, std::size_t);
};

const SlicePath kSlicePaths[] = {
    {"AVX2", [] { return cpu_features().Avx2; }, des_slice_blocks_avx2},
    {"AVX-512", [] { return cpu_features().Avx512; }, des_slice_blocks_avx512},
};

// Works for either DES context, as des_slice_keys accepts both. The sliced keys are made once and
// used for every length, so Run must leave them fit for use again. A failed ASSERT returns from
// this helper only; the calling test goes on with its next key or direction.
template <class Context, class Routine>
void expect_slice_equals_portable(const SlicePath& path, const Context& context, Routine routine)
{
    TDESSliceKeys keys;
    des_slice_keys(context, keys);
    for (const std::size_t blocks : kBlockCounts) {
        // The seed is 1 for no blocks and 769 for 256, a different one for each length.
        const auto input = random_bytes(8 * blocks, std::uint32_t(3 * blocks + 1));
        auto fast = input;
        path.Run(keys, fast.data(), blocks);
        const auto slow = one_by_one<TDESBlock>(input, routine);
        ASSERT_EQ(fast, slow) << path.Name << ", " << blocks << " blocks";
    }
}

}  // namespace

TEST(FastDes, SlicedDesEqualsPortableInBothDirections)
{
    for (const auto& path : kSlicePaths) {
        if (!path.Available())
            continue;
        // Fixed seeds, so the three keys are the same on every run and every path.
        for (const std::uint32_t seed : {1u, 2u, 3u}) {
            const auto bytes = random_bytes(8, seed);
            TKey64 key;
            std::memcpy(key.data(), bytes.data(), 8);
            for (const bool encrypt : {true, false}) {
                TDESContext context;
                // The direction lies in the order of the subkeys. The sliced keys are made from
                // this context and take it over, so Run needs no flag.
                des_init(key, context, direction_of(encrypt));
                expect_slice_equals_portable(path, context, [&](TDESBlock& b) { des_crypt_block(context, b); });
            }
        }
    }
}

TEST(FastDes, SlicedTripleDesEqualsPortableInBothDirections)
{
    for (const auto& path : kSlicePaths) {
        if (!path.Available())
            continue;
        // A random key, and one whose second half is zero (a short password).
        for (const std::uint32_t seed : {4u, 5u}) {
            const auto bytes = random_bytes(16, seed);
            TKey128 key;
            // All 16 bytes are filled first; for seed 5 the second half is then cleared, which
            // leaves a random K1 and a zero K2.
            std::memcpy(key.data(), bytes.data(), 16);
            if (seed == 5)
                std::memset(key.data() + 8, 0, 8);
            for (const bool encrypt : {true, false}) {
                TTripleDESContext context;
                triple_des_init(key, context, direction_of(encrypt));
                expect_slice_equals_portable(path, context, [&](TDESBlock& b) { triple_des_crypt_block(context, b); });
            }
        }
    }
}

// The other DES tests here compare with the portable routine and would miss an error that both
// share. This one uses a published answer instead.
TEST(FastDes, SlicedPathsAgreeWithTheStandardsVector)
{
    // NIST SP 800-17, variable plaintext known answer test, first entry.
    const TKey64 key = {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    // Only the first bit of the block is set.
    const std::uint8_t plain[8] = {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::uint8_t cipher[8] = {0x95, 0xF8, 0xA5, 0xE5, 0xDD, 0x31, 0xD9, 0x00};
    for (const auto& path : kSlicePaths) {
        if (!path.Available())
            continue;
        for (const bool encrypt : {true, false}) {
            TDESContext context;
            des_init(key, context, direction_of(encrypt));
            TDESSliceKeys keys;
            des_slice_keys(context, keys);
            std::uint8_t block[8];
            std::memcpy(block, encrypt ? plain : cipher, 8);
            // A single block, far fewer than a bitsliced batch holds, must still come out right.
            path.Run(keys, block, 1);
            EXPECT_EQ(0, std::memcmp(block, encrypt ? cipher : plain, 8)) << path.Name << ", encrypt " << encrypt;
        }
    }
}

TEST(ThreadPool, CoversEveryIndexOnceInWholeGranules)
{
    // Covers a single item, one item short of the 4096 passed below, a whole number of granules
    // (2048 times 512), and a count with a remainder: 1000003 is 1953 times 512 and 67 over.
    for (const std::size_t count : {std::size_t(1), std::size_t(4095), std::size_t(1) << 20, std::size_t(1000003)}) {
        // Every counter starts at zero. They are atomic so that an index handed to two threads by
        // mistake is counted twice and not lost in a race.
        std::vector<std::atomic<int>> hits(count);
        std::atomic<bool> ragged{false};
        parallel_for(count, 512, 4096, [&](std::size_t begin, std::size_t end) {
            // A range must begin and end on a multiple of 512; only the end of the whole count may
            // fall elsewhere, as 1000003 does.
            if (begin % 512 != 0 || (end % 512 != 0 && end != count))
                ragged = true;
            for (std::size_t i = begin; i < end; ++i)
                hits[i].fetch_add(1);
        });
        // The results are read straight after the call, which relies on parallel_for returning
        // only when every range is done.
        EXPECT_FALSE(ragged) << count;
        // Exactly 1 is needed: 0 would mean a gap between ranges, 2 an overlap.
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(hits[i].load(), 1) << count << " at " << i;
    }
}

// Each range adds its length, so a call adds 100000 however the work is split. A range lost or run
// twice when calls meet would change the total.
TEST(ThreadPool, CallsFromSeveralThreadsAtOnceAllComplete)
{
    std::vector<std::thread> callers;
    std::atomic<std::size_t> total{0};
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                parallel_for(100000, 1, 1000, [&](std::size_t b, std::size_t e) { total += e - b; });
        });
    // All callers must be joined before the total is read and before the variables they hold by
    // reference go away.
    for (auto& c : callers)
        c.join();
    // 4 callers with 20 rounds of 100000 make 8000000.
    EXPECT_EQ(total.load(), 4u * 20u * 100000u);
}

// Runs in a fresh process, so only this test's calls count.
TEST(ThreadPoolDeathTest, SmallWorkStartsNoThreadAndLargeWorkDoes)
{
    // This style starts the test program again for the statement below, so a pool that earlier
    // tests started here does not count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 4000 items stay below the 4096 given and must run on the calling thread; 1048576 must start
    // the pool, unless fewer than two cores are usable. `quiet` has to be settled before the large
    // call, which starts the threads. The child reports through its exit code.
    EXPECT_EXIT(
        {
            const auto caller = std::this_thread::get_id();
            bool elsewhere = false;
            parallel_for(4000, 1, 4096,
                         [&](std::size_t, std::size_t) { elsewhere |= std::this_thread::get_id() != caller; });
            const bool quiet = !elsewhere && !thread_pool_started();
            parallel_for(1 << 20, 1, 4096, [](std::size_t, std::size_t) {});
            const bool started = usable_cores() < 2 || thread_pool_started();
            std::exit(quiet && started ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
