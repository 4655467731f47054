// Shared pieces of the fast-path tests: the four methods under one key, with
// their stream procedure, portable loop and batch routine, and a portable
// reference of the encrypted block stream.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "ciphers/BlockBatch.h"
#include "ciphers/fast/PortableBlocks.h"
#include "engine/BlockStream.h"

using namespace sealwick;

inline std::string random_string(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

inline const TKey128 kKey128 = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
inline const TKey64 kKey64 = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};

struct Method {
    const char* Name;
    std::size_t Block;
    void (*Stream)(TStream&, TStream&, bool);
    // The portable loop over whole blocks, keyed for one direction.
    void (*Portable)(std::uint8_t*, std::size_t, bool);
    // The batch routine, as the engine calls it.
    void (*Batch)(std::uint8_t*, std::size_t, bool);
};

inline const Method kMethods[] = {
    {"Blowfish", 8, [](TStream& i, TStream& o, bool e) { BFEncryptStream(i, o, kKey128, e); },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TBFContext c;
         InitEncryptBF(kKey128, c);
         BFEncryptBlocksPortable(c, d, n, e);
     },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TBFContext c;
         InitEncryptBF(kKey128, c);
         BFEncryptBlocks(c, d, n, e);
     }},
    {"DES", 8, [](TStream& i, TStream& o, bool e) { DESEncryptStream(i, o, kKey64, e); },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TDESContext c;
         InitEncryptDES(kKey64, c, e);
         DESEncryptBlocksPortable(c, d, n);
     },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TDESContext c;
         InitEncryptDES(kKey64, c, e);
         DESEncryptBlocks(c, d, n);
     }},
    {"Triple DES", 8, [](TStream& i, TStream& o, bool e) { TripleDESEncryptStream(i, o, kKey128, e); },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TTripleDESContext c;
         InitEncryptTripleDES(kKey128, c, e);
         TripleDESEncryptBlocksPortable(c, d, n);
     },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TTripleDESContext c;
         InitEncryptTripleDES(kKey128, c, e);
         TripleDESEncryptBlocks(c, d, n);
     }},
    {"Rijndael", 16, [](TStream& i, TStream& o, bool e) { RDLEncryptStream(i, o, kKey128.data(), 0, e); },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TRDLContext c;
         InitEncryptRDL(kKey128.data(), 0, c, e);
         RDLEncryptBlocksPortable(c, d, n);
     },
     [](std::uint8_t* d, std::size_t n, bool e) {
         TRDLContext c;
         InitEncryptRDL(kKey128.data(), 0, c, e);
         RDLEncryptBlocks(c, d, n);
     }},
};

// The encrypted block stream of `plain`, built with the portable loop.
inline std::string portable_lock(const Method& m, const std::string& plain)
{
    const std::size_t tail = plain.size() % m.Block;
    std::string s = plain + std::string(m.Block - tail, '\0');
    s.back() = static_cast<char>(tail);
    m.Portable(reinterpret_cast<std::uint8_t*>(s.data()), s.size() / m.Block, true);
    return s;
}

inline std::string run(const Method& m, TStream& in, bool encrypt)
{
    TMemoryStream out;
    m.Stream(in, out, encrypt);
    return out.ToString();
}

constexpr std::size_t kMiB = 1 << 20;
