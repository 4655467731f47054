/*
 * Checks the cipher components as objects: that destruction clears the key from their memory, that
 * create_cipher places them on locked pages, how Rijndael's key length is set, and that strings
 * are encrypted under the component's key. The wiping test builds each component in a raw buffer,
 * so its bytes can still be searched after the destructor has run. For Rijndael the order of calls
 * matters: SetKeySize comes before SetKey, or no key bytes are taken.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/Components.h"
#include "engine/EncryptedText.h"
#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/SecureMemory.h"
#include "tests/engine/EngineSupport.h"

using namespace sealwick;

namespace {

// True when the storage an object lived in still holds `pattern` somewhere.
template <class T>
bool storageHolds(const unsigned char (&storage)[sizeof(T)], const std::uint8_t* pattern, std::size_t n)
{
    return std::search(storage, storage + sizeof(T), pattern, pattern + n) != storage + sizeof(T);
}

template <class Component, class Key>
void expectKeyWipedOnDestruction()
{
    Key key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(0xC0 + i);
    alignas(Component) unsigned char storage[sizeof(Component)];
    auto* component = ::new (storage) Component();
    // Without this the key length would be 0, SetKey would store nothing, and the assertion below
    // would fail.
    if constexpr (std::is_same_v<Component, TSwRijndael>)
        component->SetKeySize(ks256);
    component->SetKey(key);
    ASSERT_TRUE(storageHolds<Component>(storage, key.data(), key.size())) << "the key is held in the object";
    component->~Component();
    // Searching for the first four bytes alone also finds a key that was wiped only in its later
    // part.
    EXPECT_FALSE(storageHolds<Component>(storage, key.data(), 4));
}

}  // namespace

TEST(Components, DestructionWipesTheKey)
{
    expectKeyWipedOnDestruction<TSwBlowfish, TKey128>();
    expectKeyWipedOnDestruction<TSwDES, TKey64>();
    expectKeyWipedOnDestruction<TSw3DES, TKey128>();
    expectKeyWipedOnDestruction<TSwRijndael, TKey256>();
}

TEST(Components, AKeyedComponentLivesOnLockedPages)
{
    if (secure_memory_use().lockLimit < (64 << 10))
        GTEST_SKIP() << "the lock limit is below 64 KiB here";
    for (const TMethod method : {TMethod::Blowfish, TMethod::DES, TMethod::TripleDES, TMethod::Rijndael}) {
        const auto component = create_cipher(method, "pw");
        ASSERT_NE(component, nullptr);
        EXPECT_TRUE(secure_block_locked(component.get())) << static_cast<int>(method);
    }
}

TEST(Components, RijndaelKeyLengthComesOnlyFromSetKeySize)
{
    TSwRijndael rdl;
    EXPECT_EQ(rdl.KeySize(), ks128);
    EXPECT_EQ(rdl.KeyLength(), 0) << "construction leaves the length 0";
    const TKey256 key = key_from_hex<TKey256>("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");
    rdl.SetKey(key);
    TKey256 got;
    rdl.GetKey(got);
    EXPECT_EQ(got, TKey256{}) << "with length 0 nothing of the key is taken";

    const struct {
        TSwKeySizeRDL size;
        std::int32_t length;
    } sizes[] = {{ks128, 16}, {ks192, 24}, {ks256, 32}};
    for (const auto& s : sizes) {
        // The first pass sets ks128, which KeySize already reports, and must still raise the
        // length from 0 to 16. A setter that returned early on an equal value would fail here.
        rdl.SetKeySize(s.size);
        EXPECT_EQ(rdl.KeyLength(), s.length);
        rdl.SetKey(key);
        rdl.GetKey(got);
        // Only the first s.length bytes are compared; what GetKey leaves beyond them is not
        // checked.
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + s.length, key.begin()));
    }
}

TEST(Components, StringsGoThroughTheirCipherUnderTheirKey)
{
    TSwDES des;
    des.SetKey(kDESKey);
    const std::string encrypted = des.EncryptString("secret message");
    // Comparing with method_text under the same key matters because a round trip alone would also
    // pass with a wrong key used both ways.
    EXPECT_EQ(encrypted, method_text<TMethod::DES>("secret message", kDESKey, TDirection::Encrypt));
    EXPECT_EQ(des.DecryptString(encrypted), "secret message");
}
