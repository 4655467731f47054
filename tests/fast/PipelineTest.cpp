// Large block streams overlap reading, transforming and writing. They must
// give the plain loop's bytes, errors and progress calls, and a cancel must
// stop the work and leave no output under the final name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <random>
#include <vector>

#include "FastSupport.h"
#include "engine/SwprocPipeline.h"
#include "platform/Exception.h"

namespace {

// A memory stream whose size promises more bytes than it holds.
class TOverpromising : public TMemoryStream {
public:
    TOverpromising(const std::string& held, std::int64_t extra) : TMemoryStream(held), extra_(extra) {}
    // Only the promise grows: Read is not overridden, so it still stops at the bytes held, and a
    // caller that trusts Size() gets a short read near the end.
    std::int64_t Size() const override { return TMemoryStream::Size() + extra_; }

private:
    std::int64_t extra_;
};

// A memory stream that fails once `limit` bytes have been read or written.
class TFailing : public TMemoryStream {
public:
    TFailing(const std::string& held, std::size_t limit) : TMemoryStream(held), limit_(limit) {}
    std::size_t Read(void* buffer, std::size_t count) override
    {
        // The check comes before the base call, so a request that would cross the limit delivers
        // nothing at all instead of a part.
        if (Position() + static_cast<std::int64_t>(count) > static_cast<std::int64_t>(limit_))
            throw Exception("read failed");
        return TMemoryStream::Read(buffer, count);
    }
    void Write(const void* buffer, std::size_t count) override
    {
        // The end is taken from Size(), not Position(), which fits a stream that is written only
        // by appending. A refused write leaves the bytes already held untouched.
        if (Size() + static_cast<std::int64_t>(count) > static_cast<std::int64_t>(limit_))
            throw EFCreateError("out");
        TMemoryStream::Write(buffer, count);
    }

private:
    std::size_t limit_;
};

}  // namespace

TEST(LargeStreams, LockAndUnlockEqualThePortableLayout)
{
    // Past the size where reading and writing overlap, not a whole number of
    // chunks, and with a tail.
    for (const auto& m : kMethods) {
        // The 5 bytes at the end are fewer than a block under every method, so the tail handling
        // runs after the whole blocks.
        const std::string plain = random_string(9 * kMiB + 2 * m.Block + 5, 21);
        const std::string expected = portable_lock(m, plain);
        TMemoryStream in(plain);
        const std::string locked = run(m, in, true);
        // Comparing inside ASSERT_TRUE keeps a mismatch from printing megabytes of binary data.
        // ASSERT also ends the test here, as unlocking a wrong stream would prove nothing.
        ASSERT_TRUE(locked == expected) << m.Name;
        TMemoryStream back(locked);
        EXPECT_TRUE(run(m, back, false) == plain) << m.Name;
    }
}

TEST(LargeStreams, ShortReadWritesTheBlocksThatArrivedThenFails)
{
    const Method& m = kMethods[1];
    // Short in the middle of the third chunk, and short by less than a block.
    for (const std::size_t held : {10 * kMiB + 4, 9 * kMiB}) {
        const std::string plain = random_string(held, 31);
        TOverpromising in(plain, 3 * kMiB);
        TMemoryStream out;
        try {
            m.Stream(in, out, true);
            // FAIL() returns from the test instead of throwing, so the handler below cannot
            // swallow it.
            FAIL() << "nothing raised";
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.Message(), "Invalid file format");
        }
        // Only whole 8-byte blocks can have been written: for 10 MiB + 4 held bytes, held / 8 * 8
        // is 10 MiB and the last 4 are dropped. The reference also closes its output with a tail
        // block, which the failed stream never reached, so the prefix is compared.
        const std::string expected = portable_lock(m, plain.substr(0, held / 8 * 8));
        EXPECT_TRUE(out.ToString() == expected.substr(0, held / 8 * 8)) << out.Size() << " bytes written";
    }
}

TEST(LargeStreams, ReadAndWriteErrorsPassThroughAfterTheChunksBefore)
{
    // The sizes and positions below are counted in kPipelineChunkBytes, which the plain loop does
    // not use.
    if (!pipeline_pays(8 * kMiB)) GTEST_SKIP() << "one core: the plain loop, in other chunks";
    const Method& m = kMethods[0];
    const std::string plain = random_string(12 * kMiB, 41);
    const std::string expected = portable_lock(m, plain);
    {
        // The limit has to lie between one and two chunks: the first read then succeeds and the
        // second fails. A changed chunk size may need a new limit here and for the failing output
        // below.
        TFailing in(plain, 6 * kMiB);
        TMemoryStream out;
        EXPECT_THROW(m.Stream(in, out, true), Exception);
        EXPECT_EQ(out.Size(), static_cast<std::int64_t>(kPipelineChunkBytes)) << "the chunk before the failed read";
        EXPECT_TRUE(out.ToString() == expected.substr(0, out.Size()));
    }
    {
        TMemoryStream in(plain);
        TFailing out("", 6 * kMiB);
        std::vector<std::int64_t> positions;
        // The hook is global and holds a reference to a local vector, so it must be cleared before
        // this block ends. EXPECT_THROW catches the exception itself, which lets the reset run.
        SwOnProgress = [&](std::int64_t position, std::int64_t) { positions.push_back(position); };
        EXPECT_THROW(m.Stream(in, out, true), EFCreateError);
        SwOnProgress = nullptr;
        EXPECT_EQ(positions, std::vector<std::int64_t>{static_cast<std::int64_t>(kPipelineChunkBytes)}) << "progress only for what was written";
    }
}

TEST(LargeStreams, ProgressAfterEveryChunkInOrderOnTheCallingThread)
{
    if (!pipeline_pays(8 * kMiB)) GTEST_SKIP() << "one core: the plain loop, in other chunks";
    const Method& m = kMethods[3];
    const std::string plain = random_string(13 * kMiB, 51);
    TMemoryStream in(plain);
    TMemoryStream out;
    std::vector<std::int64_t> positions;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    SwOnProgress = [&](std::int64_t position, std::int64_t size) {
        EXPECT_EQ(size, static_cast<std::int64_t>(plain.size()));
        // The |= keeps one call from a wrong thread on record even when later calls come from the
        // right one.
        elsewhere |= std::this_thread::get_id() != caller;
        positions.push_back(position);
    };
    m.Stream(in, out, true);
    SwOnProgress = nullptr;
    EXPECT_FALSE(elsewhere);
    const std::int64_t c = kPipelineChunkBytes, n = static_cast<std::int64_t>(plain.size());
    // 13 MiB makes three full chunks and a shorter fourth that ends at n. The second n is one more
    // call after the last chunk, so a hook must accept a repeated position.
    EXPECT_EQ(positions, (std::vector<std::int64_t>{c, 2 * c, 3 * c, n, n}));
}

TEST(LargeStreams, AbortFromTheProgressHookStopsTheWork)
{
    const Method& m = kMethods[2];
    const std::string plain = random_string(40 * kMiB, 61);
    TMemoryStream in(plain);
    TMemoryStream out;
    int calls = 0;
    SwOnProgress = [&](std::int64_t, std::int64_t) {
        // Throwing on the second call lets one chunk pass undisturbed first. The count checked
        // afterwards shows that the hook is not called again once it has thrown.
        if (++calls == 2) throw EAbort();
    };
    EXPECT_THROW(m.Stream(in, out, true), EAbort);
    SwOnProgress = nullptr;
    EXPECT_EQ(calls, 2);
    // This test also runs where the plain loop is used, so the bound is not given in pipeline
    // chunks. Half of 40 MiB leaves 20 MiB for what was written before the cancel.
    EXPECT_LT(out.Size(), static_cast<std::int64_t>(plain.size()) / 2) << "the rest was not written";
}

TEST(LargeFiles, CancelLeavesNoOutputUnderTheFinalName)
{
    namespace fs = std::filesystem;
    // The random suffix keeps test runs at the same time out of each other's folder, which matters
    // because the whole listing is compared below.
    const fs::path dir = fs::temp_directory_path() / ("sealwick-fast-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string input = (dir / "big").string(), output = input + ".locked";
    {
        std::FILE* f = std::fopen(input.c_str(), "wb");
        const std::string data = random_string(20 * kMiB, 71);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    // The order counts: the first round needs the output name unused, and only the second puts an
    // older file there.
    for (const bool exists : {false, true}) {
        if (exists) {
            std::FILE* f = std::fopen(output.c_str(), "wb");
            std::fputs("precious", f);
            std::fclose(f);
        }
        SwOnProgress = [](std::int64_t position, std::int64_t) {
            // A call at position 0 is let through, so the cancel arrives only after some data has
            // been processed.
            if (position > 0) throw EAbort();
        };
        EXPECT_THROW(DESEncryptFile(input, output, kKey64, true), EAbort);
        SwOnProgress = nullptr;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        const std::vector<std::string> expected =
            exists ? std::vector<std::string>{"big", "big.locked"} : std::vector<std::string>{"big"};
        EXPECT_EQ(names, expected) << "no temporary file either";
        if (exists) {
            // "precious" is 8 bytes long, so this size shows that the older file was neither
            // truncated nor replaced by partial output.
            EXPECT_EQ(fs::file_size(output), 8u);
        }
    }
    fs::remove_all(dir);
}

