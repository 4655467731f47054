// The four methods, each described once: its block size, the form of its
// key, its keyed context and how it is keyed, and its batch routine. The
// block stream, the encrypted text and the file procedures are written once
// over these traits; a new method adds its traits here and its named
// routines beside the others.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ciphers/BlockBatch.h"
#include "ciphers/Ciphers.h"

namespace sealwick {

enum class TMethod : int { Blowfish = 0, DES = 1, TripleDES = 2, Rijndael = 3 };

// The key of method 3: 16, 24 or 32 bytes, as InitEncryptRDL takes it.
struct TRDLKey {
    const void* bytes;
    std::int32_t size;
};

template <TMethod>
struct TMethodTraits;

template <>
struct TMethodTraits<TMethod::Blowfish> {
    using Key = TKey128;
    using Context = TBFContext;
    static constexpr std::size_t kBlockSize = sizeof(TBFBlock);
    // Runs near memory speed on one core (see file_threads).
    static bool NearMemorySpeed() { return true; }
    // Blowfish keys the same context for both directions.
    static void Init(const Key& key, Context& context, bool) { InitEncryptBF(key, context); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, bool encrypt)
    {
        BFEncryptBlocks(context, data, blocks, encrypt);
    }
};

template <>
struct TMethodTraits<TMethod::DES> {
    using Key = TKey64;
    using Context = TDESContext;
    static constexpr std::size_t kBlockSize = sizeof(TDESBlock);
    static bool NearMemorySpeed() { return false; }
    // The direction is in the key schedule.
    static void Init(const Key& key, Context& context, bool encrypt) { InitEncryptDES(key, context, encrypt); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, bool)
    {
        DESEncryptBlocks(context, data, blocks);
    }
};

template <>
struct TMethodTraits<TMethod::TripleDES> {
    using Key = TKey128;
    using Context = TTripleDESContext;
    static constexpr std::size_t kBlockSize = sizeof(TDESBlock);
    static bool NearMemorySpeed() { return false; }
    static void Init(const Key& key, Context& context, bool encrypt) { InitEncryptTripleDES(key, context, encrypt); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, bool)
    {
        TripleDESEncryptBlocks(context, data, blocks);
    }
};

template <>
struct TMethodTraits<TMethod::Rijndael> {
    using Key = TRDLKey;
    using Context = TRDLContext;
    static constexpr std::size_t kBlockSize = sizeof(TRDLBlock);
    // Near memory speed only with the processor's AES instructions.
    static bool NearMemorySpeed() { return RDLBlocksAccelerated(); }
    static void Init(const Key& key, Context& context, bool encrypt)
    {
        InitEncryptRDL(key.bytes, key.size, context, encrypt);
    }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, bool)
    {
        RDLEncryptBlocks(context, data, blocks);
    }
};

}  // namespace sealwick
