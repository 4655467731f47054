// A stream that does not tell its size (a pipe) gives exactly the block
// stream of the same bytes with a size, in both directions, for reads of
// any length, in memory that does not grow with the input.
#include <gtest/gtest.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "EngineSupport.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

// Bytes that arrive like a pipe's: no size, at most `piece` bytes a read.
class TPipeLike : public TStream {
public:
    TPipeLike(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    std::int64_t Size() const override { return -1; }
    std::int64_t Position() const override { return static_cast<std::int64_t>(at_); }
    void SetPosition(std::int64_t) override { ADD_FAILURE() << "a pipe has no position to set"; }
    std::size_t Read(void* buffer, std::size_t count) override
    {
        const std::size_t n = std::min({count, piece_, bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, static_cast<char*>(buffer));
        at_ += n;
        return n;
    }
    void Write(const void*, std::size_t) override { ADD_FAILURE() << "input only"; }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

std::string RunUnsized(TMethod method, const std::string& input, bool encrypt, std::size_t piece)
{
    TPipeLike in(input, piece);
    TMemoryStream out;
    run_stream(method, in, out, encrypt);
    return out.ToString();
}

TEST(UnsizedStream, GivesTheSizedStreamsBytesForEveryLengthAndReadSize)
{
    // Around the block edges, and around the chunk the pipe is read in.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 40; ++n)
        lengths.push_back(n);
    // One, two and three chunks: each handed to the writer while the next is
    // read, a held-back block carried from one to the next.
    for (std::size_t edge : {std::size_t{1} << 20, std::size_t{2} << 20, std::size_t{3} << 20})
        for (const int offset : {-17, -16, -9, -8, -1, 0, 1, 8, 9, 16, 17})
            lengths.push_back(edge + offset);
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        for (std::size_t length : lengths) {
            SCOPED_TRACE(length);
            const std::string plain = counting_bytes(length);
            const std::string locked = run_stream(m.method, plain, true);
            for (std::size_t piece : {std::size_t{1} << 20, std::size_t{100003}, std::size_t{7}}) {
                if (piece == 7 && length > 4096)
                    continue;  // small reads only where they are quick
                ASSERT_EQ(RunUnsized(m.method, plain, true, piece), locked) << "piece " << piece;
                ASSERT_EQ(RunUnsized(m.method, locked, false, piece), plain) << "piece " << piece;
            }
        }
    }
}

TEST(UnsizedStream, DecryptingRefusesWhatIsNoWholeNumberOfBlocks)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string locked = run_stream(m.method, counting_bytes(3 * m.blockSize + 2), true);
        for (const std::string& input :
             {std::string(), locked.substr(0, m.blockSize - 1), locked + "abc", locked.substr(0, locked.size() - 1)}) {
            SCOPED_TRACE(input.size());
            TPipeLike in(input, 1 << 20);
            TMemoryStream out;
            try {
                run_stream(m.method, in, out, false);
                ADD_FAILURE() << "no error";
            } catch (const ECipherException& e) {
                EXPECT_EQ(e.Message(), kInvalidFileFormat);
            }
        }
    }
}

// A failure on either side while a chunk is being written on the writer's
// thread ends the stream with that failure, never a hang or a lost error;
// what went out before it is the sized stream's start, in whole chunks.
TEST(UnsizedStream, AFailureOnEitherSideEndsTheStreamWithIt)
{
    class TFailingPipe : public TPipeLike {
    public:
        TFailingPipe(std::string bytes, std::size_t failAt) : TPipeLike(std::move(bytes), 1 << 16), failAt_(failAt) {}
        std::size_t Read(void* buffer, std::size_t count) override
        {
            if (Position() >= static_cast<std::int64_t>(failAt_))
                throw Exception("Cannot read standard input");
            return TPipeLike::Read(buffer, count);
        }

    private:
        std::size_t failAt_;
    };
    class TFailingSink : public TMemoryStream {
    public:
        explicit TFailingSink(int failingWrite) : failingWrite_(failingWrite) {}
        void Write(const void* buffer, std::size_t count) override
        {
            if (++writes_ == failingWrite_)
                throw Exception("Cannot write standard output");
            TMemoryStream::Write(buffer, count);
        }

    private:
        int failingWrite_;
        int writes_ = 0;
    };
    const std::string plain = counting_bytes((5 << 20) + 3);
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string locked = run_stream(m.method, plain, true);
        for (const bool encrypt : {true, false}) {
            const std::string& input = encrypt ? plain : locked;
            const std::string& whole = encrypt ? locked : plain;
            struct Case {
                std::size_t readFailsAt;  // past the input: never
                int failingWrite;  // counted from 1; 0: never
                const char* error;
            };
            for (const Case& c : {Case{input.size() + 1, 2, "Cannot write standard output"},
                                  Case{input.size() + 1, 6, "Cannot write standard output"},
                                  Case{(3 << 20) + 5, 0, "Cannot read standard input"}}) {
                SCOPED_TRACE(c.error);
                TFailingPipe in(input, c.readFailsAt);
                TFailingSink out(c.failingWrite);
                try {
                    run_stream(m.method, in, out, encrypt);
                    ADD_FAILURE() << "no error";
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Message(), c.error);
                }
                const std::string got = out.ToString();
                EXPECT_EQ(got.size() % m.blockSize, 0u);
                EXPECT_EQ(got, whole.substr(0, got.size()));
                if (c.failingWrite == 0) {
                    EXPECT_GE(got.size(), std::size_t{2} << 20) << "the chunks read before went out";
                }
            }
        }
    }
}

#if !defined(__GLIBC__)
#define SEALWICK_HEAP_COUNTS 0  // the heap's use is read with glibc's mallinfo2
#elif defined(__SANITIZE_ADDRESS__)
#define SEALWICK_HEAP_COUNTS 0  // the sanitizer's heap is not malloc's
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEALWICK_HEAP_COUNTS 0
#endif
#endif
#ifndef SEALWICK_HEAP_COUNTS
#define SEALWICK_HEAP_COUNTS 1
#endif

#if SEALWICK_HEAP_COUNTS
// An output that keeps nothing and notes the heap in use at every write.
class THeapWatchingSink : public TStream {
public:
    std::int64_t Size() const override { return written_; }
    std::int64_t Position() const override { return written_; }
    void SetPosition(std::int64_t) override {}
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void*, std::size_t count) override
    {
        written_ += static_cast<std::int64_t>(count);
        peak_ = std::max(peak_, mallinfo2().uordblks);
    }
    std::size_t peak_ = 0;

private:
    std::int64_t written_ = 0;
};

TEST(UnsizedStream, MemoryStaysTheSameWhateverTheLength)
{
    // 64 MiB through each direction; the heap may hold the chunks, not the data.
    class TEndless : public TStream {
    public:
        explicit TEndless(std::int64_t length) : left_(length) {}
        std::int64_t Size() const override { return -1; }
        std::int64_t Position() const override { return at_; }
        void SetPosition(std::int64_t) override {}
        std::size_t Read(void* buffer, std::size_t count) override
        {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), left_));
            std::fill_n(static_cast<char*>(buffer), n, '\x5a');
            left_ -= static_cast<std::int64_t>(n);
            at_ += static_cast<std::int64_t>(n);
            return n;
        }
        void Write(const void*, std::size_t) override {}

    private:
        std::int64_t left_;
        std::int64_t at_ = 0;
    };
    const std::size_t before = mallinfo2().uordblks;
    for (bool encrypt : {true, false}) {
        TEndless in(64 << 20);
        THeapWatchingSink out;
        method_stream<TMethod::DES>(in, out, kDESKey, direction_of(encrypt));
        if (encrypt)
            EXPECT_EQ(out.Position(), (64 << 20) + 8);
        else
            EXPECT_GE(out.Position(), (64 << 20) - 8);
        // Two chunks (one read while the other is written) and change.
        EXPECT_LT(out.peak_ - std::min(out.peak_, before), std::size_t{3} << 20);
    }
}
#else
TEST(UnsizedStream, MemoryStaysTheSameWhateverTheLength)
{
    GTEST_SKIP() << "the heap in use is read with glibc's mallinfo2, which this build lacks or a sanitizer replaces";
}
#endif

}  // namespace
