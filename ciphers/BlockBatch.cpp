// The batch routines: each takes the fastest path this processor has and
// splits large runs across the cores. ECB blocks are independent, so any
// split gives the same bytes. The portable loops (PortableBlocks.h) are the
// reference and the fallback.
#include "ciphers/BlockBatch.h"

#include "ciphers/fast/BlowfishXor.h"
#include "ciphers/fast/Cpu.h"
#include "ciphers/fast/DesSlice.h"
#include "ciphers/fast/PortableBlocks.h"
#include "ciphers/fast/RijndaelNi.h"
#include "ciphers/fast/RijndaelVaes.h"
#include "platform/ThreadPool.h"
#include "platform/Wipe.h"

namespace sealwick {

namespace {

// Runs shorter than this stay on the calling thread, whatever the cipher:
// the engine hands over runs this long only for large inputs, so texts and
// safe values never start a thread.
constexpr std::size_t kParallelBytes = 1 << 20;

// The smallest share of a run worth a thread of its own, by cipher cost.
// Rijndael's hardware rounds keep up with memory: the 1 MiB runs of a pipe
// went quicker on one thread than in four shares of 256 KiB (lock through
// pipes 0.83x -> 0.99x `cat | cat`, unlock 1.42x -> 1.63x).
constexpr std::size_t kShareDes = 64 << 10;
constexpr std::size_t kShareRijndael = 1 << 20;

// Below this many blocks a bitsliced batch costs more than the table routine.
constexpr std::size_t kSliceMinBlocks = 32;

template <class Work>
void split(std::size_t blocks, std::size_t blockSize, std::size_t granule, std::size_t share, Work work)
{
    if (blocks * blockSize < kParallelBytes) {
        work(0, blocks);
        return;
    }
    parallel_for(blocks, granule, share / blockSize, [&](std::size_t begin, std::size_t end) { work(begin, end); });
}

// DES and Triple DES alike: bitsliced where the vectors allow, else the
// table routine through `portable`.
template <class Portable>
void des_blocks(const TDESSliceKeys* keys, std::uint8_t* data, std::size_t blocks, Portable portable)
{
    const auto& cpu = cpu_features();
    if (keys && cpu.Avx512) {
        split(blocks, 8, kDESSliceBatchAvx512, kShareDes,
              [&](std::size_t b, std::size_t e) { des_slice_blocks_avx512(*keys, data + 8 * b, e - b); });
    } else if (keys && cpu.Avx2) {
        split(blocks, 8, kDESSliceBatchAvx2, kShareDes,
              [&](std::size_t b, std::size_t e) { des_slice_blocks_avx2(*keys, data + 8 * b, e - b); });
    } else {
        split(blocks, 8, 1, kShareDes, [&](std::size_t b, std::size_t e) { portable(data + 8 * b, e - b); });
    }
}

bool use_slice(std::size_t blocks)
{
    return blocks >= kSliceMinBlocks && (cpu_features().Avx512 || cpu_features().Avx2);
}

// The batch routine of a DES or Triple DES context: bitsliced for runs long
// enough to pay for the sliced keys (wiped after use), else the table routine.
template <class Context, class Portable>
void des_context_blocks(const Context& context, std::uint8_t* data, std::size_t blocks, Portable portable)
{
    if (!use_slice(blocks))
        return des_blocks(nullptr, data, blocks, portable);
    TDESSliceKeys keys;
    WipeOnExit wipe(keys);
    des_slice_keys(context, keys);
    des_blocks(&keys, data, blocks, portable);
}

}  // namespace

void bf_crypt_blocks(const TBFContext& context, std::uint8_t* data, std::size_t blocks, TDirection)
{
    // One XOR per block runs at memory speed on one core; threads would only
    // add their start-up.
    bf_xor_blocks(context, data, blocks);
}

void des_crypt_blocks(const TDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    des_context_blocks(context, data, blocks,
                       [&](std::uint8_t* d, std::size_t n) { des_crypt_blocks_portable(context, d, n); });
}

void triple_des_crypt_blocks(const TTripleDESContext& context, std::uint8_t* data, std::size_t blocks)
{
    des_context_blocks(context, data, blocks,
                       [&](std::uint8_t* d, std::size_t n) { triple_des_crypt_blocks_portable(context, d, n); });
}

void rdl_crypt_blocks(const TRDLContext& context, std::uint8_t* data, std::size_t blocks)
{
    const auto& cpu = cpu_features();
    split(blocks, 16, 32, kShareRijndael, [&](std::size_t b, std::size_t e) {
        if (cpu.Vaes512)
            rdl_crypt_blocks_vaes(context, data + 16 * b, e - b);
        else if (cpu.AesNi)
            rdl_crypt_blocks_ni(context, data + 16 * b, e - b);
        else
            rdl_crypt_blocks_portable(context, data + 16 * b, e - b);
    });
}

bool rdl_blocks_accelerated()
{
    return cpu_features().AesNi || cpu_features().Vaes512;
}

}  // namespace sealwick
