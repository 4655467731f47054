// Shared pieces of the fast-path tests: every method under one key, with its
// stream and file procedures, portable loop and batch routine, and a
// portable reference of the encrypted block stream.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ciphers/BlockBatch.h"
#include "ciphers/Methods.h"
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

// The key of each method here, in the order of the method table.
inline const auto kFastKeys = std::make_tuple(kKey128, kKey64, kKey128, TRDLKey{kKey128.data(), 0});
static_assert(std::tuple_size_v<std::decay_t<decltype(kFastKeys)>> == kMethodTable.size());

// The portable loop of each method over whole blocks, in the same order.
inline const auto kPortableLoops = std::make_tuple(
    [](const TBFContext& c, std::uint8_t* d, std::size_t n, bool e) {
        bf_crypt_blocks_portable(c, d, n, direction_of(e));
    },
    [](const TDESContext& c, std::uint8_t* d, std::size_t n, bool) { des_crypt_blocks_portable(c, d, n); },
    [](const TTripleDESContext& c, std::uint8_t* d, std::size_t n, bool) { triple_des_crypt_blocks_portable(c, d, n); },
    [](const TRDLContext& c, std::uint8_t* d, std::size_t n, bool) { rdl_crypt_blocks_portable(c, d, n); });

struct Method {
    std::string Name;
    std::size_t Block;
    void (*Stream)(TStream&, TStream&, bool);
    // The portable loop over whole blocks, keyed for one direction.
    void (*Portable)(std::uint8_t*, std::size_t, bool);
    // The batch routine, as the engine calls it.
    void (*Batch)(std::uint8_t*, std::size_t, bool);
    // The file procedure.
    void (*File)(const std::string& in, const std::string& out, bool);
};

template <TMethod M>
Method MethodUnderTest()
{
    using Traits = TMethodTraits<M>;
    constexpr auto at = static_cast<std::size_t>(index_of(M));
    return {std::string(Traits::kName),
            Traits::kBlockSize,
            [](TStream& i, TStream& o, bool e) { method_stream<M>(i, o, std::get<at>(kFastKeys), direction_of(e)); },
            [](std::uint8_t* d, std::size_t n, bool e) {
                typename Traits::Context c;
                Traits::Init(std::get<at>(kFastKeys), c, direction_of(e));
                std::get<at>(kPortableLoops)(c, d, n, e);
            },
            [](std::uint8_t* d, std::size_t n, bool e) {
                typename Traits::Context c;
                Traits::Init(std::get<at>(kFastKeys), c, direction_of(e));
                Traits::Blocks(c, d, n, direction_of(e));
            },
            [](const std::string& in, const std::string& out, bool e) {
                method_file<M>(in, out, std::get<at>(kFastKeys), direction_of(e));
            }};
}

template <TMethod... Ms>
std::vector<Method> MethodsUnderTest(TMethodList<Ms...>)
{
    return {MethodUnderTest<Ms>()...};
}

// Every method, in the order of the method table.
inline const std::vector<Method> kMethods = MethodsUnderTest(TAllMethods{});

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
