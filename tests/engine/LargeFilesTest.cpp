// Large inputs take other roads than texts: between two files the whole
// blocks go to several threads at once, each writing its pieces at their own
// place; very large memory streams go in chunks the batch routines spread
// over the cores. Every road must give the plain loop's bytes, errors and
// progress, and a cancel must stop the work and leave no output under the
// final name.
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileBlocks.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/support/FastSupport.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// DES whole blocks, for the calls that drive the parallel run directly.
void des_transform(std::uint8_t* data, std::size_t n)
{
    kMethods[index_of(TMethod::DES)].Batch(data, n, true);
}

}  // namespace

TEST(LargeFiles, LockAndUnlockEqualThePortableLayout)
{
    // Past the size where the threads take over, not a whole number of
    // pieces, and with a tail.
    TestFolder dir;
    for (const auto& m : kMethods) {
        SCOPED_TRACE(m.Name);
        const std::string plain = random_string(9 * kMiB + 2 * m.Block + 5, 11);
        write_file(dir / "plain", plain);
        m.File(dir / "plain", dir / "locked", true);
        ASSERT_TRUE(read_file(dir / "locked") == portable_lock(m, plain));
        m.File(dir / "locked", dir / "back", false);
        EXPECT_TRUE(read_file(dir / "back") == plain);
    }
}

TEST(LargeStreams, LockAndUnlockEqualThePortableLayout)
{
    for (const auto& m : kMethods) {
        const std::string plain = random_string(9 * kMiB + 2 * m.Block + 5, 21);
        const std::string expected = portable_lock(m, plain);
        TMemoryStream in(plain);
        const std::string locked = run(m, in, true);
        ASSERT_TRUE(locked == expected) << m.Name;
        TMemoryStream back(locked);
        EXPECT_TRUE(run(m, back, false) == plain) << m.Name;
    }
}

TEST(ParallelFileBlocks, StartsAtTheStreamsPositionsAndLeavesThemAfterTheBlocks)
{
    TestFolder dir;
    const std::size_t blocks = 3 * file_piece_bytes() / 8 + 7;
    const std::string plain = random_string(24 + blocks * 8 + 5, 31);
    write_file(dir / "in", plain);
    TFileStream in(dir / "in", TFileMode::OpenRead);
    auto outFile = std::make_unique<TFileStream>(dir / "out", TFileMode::Create);
    TFileStream& out = *outFile;
    in.SetPosition(24);
    out.Write("header", 6);
    std::vector<std::int64_t> positions;
    const auto caller = std::this_thread::get_id();
    bool elsewhere = false;
    parallel_file_blocks(in, out, 8, blocks, 3, des_transform, [&](std::int64_t position) {
        elsewhere |= std::this_thread::get_id() != caller;
        positions.push_back(position);
    });
    EXPECT_EQ(in.Position(), static_cast<std::int64_t>(24 + blocks * 8));
    EXPECT_EQ(out.Position(), static_cast<std::int64_t>(6 + blocks * 8));

    std::string expected = plain.substr(24, blocks * 8);
    des_transform(reinterpret_cast<std::uint8_t*>(expected.data()), blocks);
    outFile.reset();  // a file being written is not shared on Windows
    EXPECT_TRUE(read_file(dir / "out") == "header" + expected);

    EXPECT_FALSE(elsewhere) << "progress comes on the calling thread";
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), in.Position());
}

TEST(ParallelFileBlocks, InputShorterThanPromisedIsAnInvalidFormat)
{
    TestFolder dir;
    // Short in a middle piece, and short by less than a block at the end.
    for (const std::size_t held : {2 * file_piece_bytes() + 100, 5 * file_piece_bytes() - 3}) {
        write_file(dir / "in", random_string(held, 41));
        TFileStream in(dir / "in", TFileMode::OpenRead);
        TFileStream out(dir / "out", TFileMode::Create);
        try {
            parallel_file_blocks(in, out, 8, 5 * file_piece_bytes() / 8, 4, des_transform, [](std::int64_t) {});
            FAIL() << "nothing raised";
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.Message(), kInvalidFileFormat);
        }
    }
}

TEST(LargeFiles, AWriteErrorNamesTheOutputAndLeavesNothing)
{
    TestFolder dir;
    write_file(dir / "big", random_string(12 * kMiB, 51));
    const std::pair<TFileFaultHook, const char*> faults[] = {
        {DiskFaults::failing(TFileOp::Write, EIO), "Input/output error"},
        {DiskFaults::fullAfter(5 * kMiB), "No space left on device"},
    };
    for (const auto& [fault, reason] : faults) {
        DiskFaults disk(fault);
        try {
            kMethods[index_of(TMethod::Rijndael)].File(dir / "big", dir / "big.locked", true);
            FAIL() << "nothing raised";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), kCannotCreateFile + (dir / "big.locked") + ": " + reason);
        }
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"big"});
    }
}

TEST(LargeFiles, CancelLeavesNoOutputUnderTheFinalName)
{
    TestFolder dir;
    const std::string input = dir / "big", output = input + ".locked";
    write_file(input, random_string(20 * kMiB, 71));
    for (const bool exists : {false, true}) {
        if (exists)
            write_file(output, "precious");
        int calls = 0;
        const TProgressProc cancel = [&](std::int64_t position, std::int64_t) {
            ++calls;
            if (position > 0)
                throw EAbort();
        };
        EXPECT_THROW(method_file<TMethod::TripleDES>(input, output, kKey128, TDirection::Encrypt, cancel), EAbort);
        EXPECT_EQ(calls, 1) << "nothing more after the cancel";
        const std::vector<std::string> expected =
            exists ? std::vector<std::string>{"big", "big.locked"} : std::vector<std::string>{"big"};
        EXPECT_EQ(dir.entries(), expected) << "no temporary file either";
        if (exists) {
            EXPECT_EQ(read_file(output), "precious");
        }
    }
}
