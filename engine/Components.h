// The cipher components: one class per method, holding a key, running a
// text, a stream or a file through the procedures of its method. A
// component lives for one operation; its key is wiped when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "ciphers/Ciphers.h"
#include "ciphers/Methods.h"
#include "engine/BlockStream.h"
#include "engine/Cipher.h"
#include "engine/EncryptedText.h"
#include "engine/LegacyNames.h"
#include "engine/TextCipher.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "platform/Wipe.h"

namespace sealwick {

enum TSwKeySizeRDL : std::uint8_t { ks128 = 0, ks192 = 1, ks256 = 2 };

// The operations of every component, written once over the traits of its
// method M. Each works in ECB, the only mode the earlier program used; a component
// whose CipherMode (engine/LegacyNames.h) was set to cmCBC refuses every
// operation. Component (the class deriving from this one) gives the key as
// the method's procedures take it through MethodKey().
template <class Component, TMethod M>
class TSwMethodCipher : public TSwSymmetricCipher {
public:
    void DecryptFile(const std::string& inName, const std::string& outName, const TProgressProc& progress = {}) override
    {
        CodeFile(inName, outName, TDirection::Decrypt, progress)->Commit();
    }
    void DecryptStream(TStream& in, TStream& out, const TProgressProc& progress = {}) override
    {
        CodeStream(in, out, TDirection::Decrypt, progress);
    }
    std::string DecryptString(std::string_view text) override { return CodeString(text, TDirection::Decrypt); }
    void EncryptFile(const std::string& inName, const std::string& outName, const TProgressProc& progress = {}) override
    {
        CodeFile(inName, outName, TDirection::Encrypt, progress)->Commit();
    }
    void EncryptStream(TStream& in, TStream& out, const TProgressProc& progress = {}) override
    {
        CodeStream(in, out, TDirection::Encrypt, progress);
    }
    std::string EncryptString(std::string_view text) override { return CodeString(text, TDirection::Encrypt); }
    std::unique_ptr<TTextCipher> TextCipher() const override
    {
        RequireECB();
        return make_text_cipher<M>(procedureKey());
    }
    std::unique_ptr<TAtomicFile> DecryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                        const TProgressProc& progress = {}) override
    {
        return CodeFile(inName, outName, TDirection::Decrypt, progress);
    }
    std::unique_ptr<TAtomicFile> EncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                        const TProgressProc& progress = {}) override
    {
        return CodeFile(inName, outName, TDirection::Encrypt, progress);
    }

private:
    decltype(auto) procedureKey() const { return static_cast<const Component&>(*this).MethodKey(); }
    std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName, TDirection direction,
                                          const TProgressProc& progress) const
    {
        RequireECB();
        return method_file_uncommitted<M>(inName, outName, procedureKey(), direction, progress);
    }
    void CodeStream(TStream& in, TStream& out, TDirection direction, const TProgressProc& progress) const
    {
        RequireECB();
        method_stream<M>(in, out, procedureKey(), direction, progress);
    }
    std::string CodeString(std::string_view text, TDirection direction) const
    {
        RequireECB();
        return method_text<M>(text, procedureKey(), direction);
    }
};

// The component of a method whose key buffer is the method's key, copied
// whole. The buffer starts all zero and is wiped when the component dies.
template <TMethod M>
class TSwWholeKeyCipher : public TSwMethodCipher<TSwWholeKeyCipher<M>, M> {
public:
    using Key = typename TMethodTraits<M>::Key;
    ~TSwWholeKeyCipher() override { secure_wipe_object(key_); }
    void SetKey(const Key& key) { key_ = key; }
    void GetKey(Key& key) const { key = key_; }
    const Key& MethodKey() const { return key_; }

private:
    Key key_{};
};

using TSwBlowfish = TSwWholeKeyCipher<TMethod::Blowfish>;
using TSwDES = TSwWholeKeyCipher<TMethod::DES>;
// Two DES keys: bytes 0..7 and 8..15.
using TSw3DES = TSwWholeKeyCipher<TMethod::TripleDES>;

// Keyed with as many bytes as its key length, which is 0 until SetKeySize
// sets it (16, 24 or 32). Length 0 keys the cipher with 16 zero bytes. The
// key buffer starts all zero and is wiped when the component dies.
class TSwRijndael : public TSwMethodCipher<TSwRijndael, TMethod::Rijndael> {
public:
    ~TSwRijndael() override { secure_wipe_object(key_); }
    // Copies the first KeyLength() bytes of `key` (none while it is 0).
    void SetKey(const TKey256& key);
    void GetKey(TKey256& key) const;
    void SetKeySize(TSwKeySizeRDL size);
    TSwKeySizeRDL KeySize() const { return keySize_; }
    std::int32_t KeyLength() const { return keyLength_; }
    TRDLKey MethodKey() const { return TRDLKey{key_.data(), keyLength_}; }

private:
    TKey256 key_{};
    TSwKeySizeRDL keySize_ = ks128;
    std::int32_t keyLength_ = 0;
};

// The component of each method, for create_cipher (engine/Operations.h).
template <TMethod M>
using TComponentOf = std::conditional_t<M == TMethod::Rijndael, TSwRijndael, TSwWholeKeyCipher<M>>;

}  // namespace sealwick
