// Memory for secrets: on pages that no dump holds and, within the process's
// lock limit, that never go to swap; wiped when freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/SecureMemory.h"

#if !defined(_WIN32)
#include <sys/resource.h>

#include <fstream>
#include <sstream>
#include <string>
#endif

using namespace sealwick;

namespace {

#if !defined(_WIN32)
// The flags the kernel gives the mapping that holds `at` ("lo": locked,
// "dd": left out of core dumps), from /proc/self/smaps.
std::string MappingFlags(const void* at)
{
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = address >= from && address < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line.substr(8) + " ";
    }
    return "";
}

bool HasFlag(const std::string& flags, const char* flag)
{
    return flags.find(std::string(" ") + flag + " ") != std::string::npos;
}

std::size_t LockedKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmLck:", 0) == 0)
            return std::stoul(line.substr(6));
    return 0;
}
#endif

class TBlock {
public:
    explicit TBlock(std::size_t bytes) : bytes_(bytes), data_(static_cast<std::uint8_t*>(secure_allocate(bytes))) {}
    ~TBlock() { secure_free(data_, bytes_); }
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;
    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return bytes_; }

private:
    std::size_t bytes_;
    std::uint8_t* data_;
};

bool AllZero(const std::uint8_t* data, std::size_t bytes)
{
    return std::all_of(data, data + bytes, [](std::uint8_t b) { return b == 0; });
}

// From a password to a whole-file chunk: the pooled classes, the edge of the
// small ones, and a block with pages of its own.
const std::size_t kSizes[] = {1, 8, 32, 33, 4096, 16 << 10, (16 << 10) + 1, 128 << 10, (1 << 20) + 5};

TEST(SecureMemory, BlocksAreZeroUsableAndLeftOutOfDumps)
{
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const TBlock block(size);
        ASSERT_NE(block.Data(), nullptr);
        EXPECT_TRUE(AllZero(block.Data(), size));
        std::memset(block.Data(), 0xA5, size);
        EXPECT_EQ(block.Data()[size - 1], 0xA5);
#if !defined(_WIN32)
        const std::string flags = MappingFlags(block.Data());
        EXPECT_TRUE(HasFlag(flags, "dd")) << flags;
        EXPECT_EQ(HasFlag(flags, "lo"), secure_block_locked(block.Data())) << "the lock reported is the kernel's";
        if (size <= (16 << 10) && secure_memory_use().lockLimit >= (1 << 20)) {
            EXPECT_TRUE(HasFlag(flags, "lo")) << "a small secret is locked while the limit has room: " << flags;
        }
#else
        if (size <= (16 << 10) && secure_memory_use().lockLimit >= (64 << 10)) {
            EXPECT_TRUE(secure_block_locked(block.Data())) << "a small secret is locked while the limit has room";
        }
#endif
    }
}

TEST(SecureMemory, AFreedBlockIsWipedAndComesBackZero)
{
    std::uint8_t* first;
    {
        const TBlock block(100);
        first = block.Data();
        std::memset(first, 0x5A, block.Size());
    }
    // The pooled pages stay mapped: past the free list's link, nothing is
    // left of the bytes.
    EXPECT_TRUE(AllZero(first + sizeof(void*), 100 - sizeof(void*)));
    const TBlock again(100);
    EXPECT_TRUE(AllZero(again.Data(), 100));
}

TEST(SecureMemory, ThreadsShareThePoolsSafely)
{
    std::vector<std::thread> threads;
    std::vector<int> faults(8, 0);
    for (std::size_t t = 0; t < faults.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 2000; ++round) {
                const std::size_t size = 16 + (round * 37 + t * 11) % 3000;
                const TBlock block(size);
                std::memset(block.Data(), static_cast<int>(t + 1), size);
                std::this_thread::yield();
                if (std::any_of(block.Data(), block.Data() + size, [&](std::uint8_t b) { return b != t + 1; }))
                    ++faults[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(faults.size(), 0)) << "a block was handed to two threads at once";
}

#if !defined(_WIN32)
// Under the lock limit of a default Debian session, 64 KiB: a password's
// blocks, whole-file chunks and large ones, in this order; the exit code
// says what failed.
int ServeUnderALowLockLimit()
{
    const rlimit low{64 << 10, 64 << 10};
    if (::setrlimit(RLIMIT_MEMLOCK, &low) != 0)
        return 2;
    std::vector<std::unique_ptr<TBlock>> blocks;
    for (int i = 0; i < 300; ++i)
        blocks.push_back(std::make_unique<TBlock>(100));
    for (int i = 0; i < 12; ++i)
        blocks.push_back(std::make_unique<TBlock>(64 << 10));
    for (int i = 0; i < 3; ++i)
        blocks.push_back(std::make_unique<TBlock>(1 << 20));
    for (const auto& block : blocks) {
        std::memset(block->Data(), 0x77, block->Size());
        if (!HasFlag(MappingFlags(block->Data()), "dd"))
            return 3;
    }
    if (!secure_block_locked(blocks.front()->Data()))
        return 4;  // the small ones come first
    if (LockedKiB() > 64 || secure_memory_use().lockedBytes > (64 << 10))
        return 5;
    if (secure_memory_use().unlockedBytes < (3 << 20))
        return 6;
    return 0;
}

// In a process of its own, whose pools start empty. Root could lock past
// the limit, so the test holds also there.
TEST(SecureMemory, KeepsToALowLockLimitAndStillServesEveryBlock)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ServeUnderALowLockLimit()), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
