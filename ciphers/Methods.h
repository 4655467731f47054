// The four methods, each described once: its names, its block size, the
// form of its key, its keyed context and how it is keyed, its block routine
// and its batch routine (which the block stream uses).
// The block stream, the encrypted text, the file procedures and the
// components are written once over these traits; a new method adds its
// value to TMethod, its traits here and its place in TAllMethods.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "ciphers/BlockBatch.h"
#include "ciphers/Ciphers.h"

namespace sealwick {

// A method's value is its index in every page's method group.
enum class TMethod : int { Blowfish = 0, DES = 1, TripleDES = 2, Rijndael = 3 };

// The key of method 3: 16, 24 or 32 bytes, as rdl_init takes it.
struct TRDLKey {
    const void* bytes;
    std::int32_t size;
};

template <TMethod>
struct TMethodTraits;

template <>
struct TMethodTraits<TMethod::Blowfish> {
    static constexpr std::string_view kName = "Blowfish";
    // The method's name on a command line.
    static constexpr std::string_view kWord = "blowfish";
    using Key = TKey128;
    using Context = TBFContext;
    using Block = TBFBlock;
    static constexpr std::size_t kBlockSize = sizeof(Block);
    // Runs near memory speed on one core (see file_threads).
    static bool NearMemorySpeed() { return true; }
    // Blowfish keys the same context for both directions.
    static void Init(const Key& key, Context& context, TDirection) { bf_init(key, context); }
    static void OneBlock(const Context& context, Block& block, TDirection direction)
    {
        bf_crypt_block(context, block, direction);
    }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, TDirection direction)
    {
        bf_crypt_blocks(context, data, blocks, direction);
    }
};

template <>
struct TMethodTraits<TMethod::DES> {
    static constexpr std::string_view kName = "DES";
    static constexpr std::string_view kWord = "des";
    using Key = TKey64;
    using Context = TDESContext;
    using Block = TDESBlock;
    static constexpr std::size_t kBlockSize = sizeof(Block);
    static bool NearMemorySpeed() { return false; }
    // The direction is in the key schedule.
    static void Init(const Key& key, Context& context, TDirection direction) { des_init(key, context, direction); }
    static void OneBlock(const Context& context, Block& block, TDirection) { des_crypt_block(context, block); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, TDirection)
    {
        des_crypt_blocks(context, data, blocks);
    }
};

template <>
struct TMethodTraits<TMethod::TripleDES> {
    static constexpr std::string_view kName = "Triple DES";
    static constexpr std::string_view kWord = "3des";
    // Two DES keys: bytes 0..7 and 8..15.
    using Key = TKey128;
    using Context = TTripleDESContext;
    using Block = TDESBlock;
    static constexpr std::size_t kBlockSize = sizeof(Block);
    static bool NearMemorySpeed() { return false; }
    static void Init(const Key& key, Context& context, TDirection direction)
    {
        triple_des_init(key, context, direction);
    }
    static void OneBlock(const Context& context, Block& block, TDirection) { triple_des_crypt_block(context, block); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, TDirection)
    {
        triple_des_crypt_blocks(context, data, blocks);
    }
};

template <>
struct TMethodTraits<TMethod::Rijndael> {
    static constexpr std::string_view kName = "Rijndael";
    static constexpr std::string_view kWord = "rijndael";
    using Key = TRDLKey;
    using Context = TRDLContext;
    using Block = TRDLBlock;
    static constexpr std::size_t kBlockSize = sizeof(Block);
    // Near memory speed only with the processor's AES instructions.
    static bool NearMemorySpeed() { return rdl_blocks_accelerated(); }
    static void Init(const Key& key, Context& context, TDirection direction)
    {
        rdl_init(key.bytes, key.size, context, direction);
    }
    static void OneBlock(const Context& context, Block& block, TDirection) { rdl_crypt_block(context, block); }
    static void Blocks(const Context& context, std::uint8_t* data, std::size_t blocks, TDirection)
    {
        rdl_crypt_blocks(context, data, blocks);
    }
};

template <TMethod... Ms>
struct TMethodList {};

// Every method, in the order of the method groups.
using TAllMethods = TMethodList<TMethod::Blowfish, TMethod::DES, TMethod::TripleDES, TMethod::Rijndael>;

// A method as a type, for the generic code: M::value is the method.
template <TMethod M>
using TMethodTag = std::integral_constant<TMethod, M>;

// What describes a method at run time.
struct TMethodEntry {
    TMethod method;
    std::string_view name;  // the item of the method groups
    std::string_view word;  // the value of the command line's method option
    std::size_t blockSize;
};

namespace method_detail {

template <TMethod... Ms>
constexpr auto entries(TMethodList<Ms...>)
{
    return std::array<TMethodEntry, sizeof...(Ms)>{
        TMethodEntry{Ms, TMethodTraits<Ms>::kName, TMethodTraits<Ms>::kWord, TMethodTraits<Ms>::kBlockSize}...};
}

template <class F, TMethod First, TMethod... Rest>
decltype(auto) with(TMethodList<First, Rest...>, TMethod method, F& f)
{
    if constexpr (sizeof...(Rest) == 0)
        return f(TMethodTag<First>{});
    else if (method == First)
        return f(TMethodTag<First>{});
    else
        return with(TMethodList<Rest...>{}, method, f);
}

}  // namespace method_detail

// The methods in the order of the method groups: a method's index there is
// its place here.
inline constexpr auto kMethodTable = method_detail::entries(TAllMethods{});

namespace method_detail {

constexpr bool in_index_order()
{
    for (std::size_t i = 0; i < kMethodTable.size(); ++i)
        if (static_cast<std::size_t>(kMethodTable[i].method) != i)
            return false;
    return true;
}

}  // namespace method_detail

static_assert(method_detail::in_index_order(), "TMethod's values are the places in TAllMethods");

// The method of an index of the method groups; none outside 0..3.
constexpr std::optional<TMethod> method_of_index(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= kMethodTable.size())
        return std::nullopt;
    return kMethodTable[static_cast<std::size_t>(index)].method;
}

constexpr int index_of(TMethod method)
{
    return static_cast<int>(method);
}

constexpr const TMethodEntry& entry_of(TMethod method)
{
    return kMethodTable[static_cast<std::size_t>(method)];
}

// f(TMethodTag<M>{}) for the method M that `method` is, and its result: the
// one step from a method chosen at run time to the code written for it.
// `method` is one of TMethod's values, as every method the edges make is.
template <class F>
decltype(auto) with_method(TMethod method, F&& f)
{
    return method_detail::with(TAllMethods{}, method, f);
}

}  // namespace sealwick
