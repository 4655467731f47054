// The cipher components: one class per method, holding a key, forwarding a
// text, a stream or a file to the procedures of that cipher. A component
// lives for one operation; its key is wiped when it is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ciphers/Ciphers.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"
#include "platform/Wipe.h"

namespace sealwick {

class TSWBase {
public:
    virtual ~TSWBase() = default;
};

class TSWBaseComponent : public TSWBase {
public:
    std::string GetVersion() const { return "1.0"; }
    void SetVersion(const std::string&) {}
};

class TSwCipher : public TSWBaseComponent {
public:
    virtual void DecryptFile(const std::string& inName, const std::string& outName) = 0;
    virtual void DecryptStream(TStream& in, TStream& out) = 0;
    virtual std::string DecryptString(const std::string& text) = 0;
    virtual void EncryptFile(const std::string& inName, const std::string& outName) = 0;
    virtual void EncryptStream(TStream& in, TStream& out) = 0;
    virtual std::string EncryptString(const std::string& text) = 0;
    virtual std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const = 0;

    // The file operations up to an output written whole but not yet in
    // place, for many files at once (the Uncommitted file procedures of
    // engine/BlockStream.h). Safe to call from several threads at once.
    virtual std::unique_ptr<TAtomicFile> DecryptFileUncommitted(const std::string& inName,
                                                                const std::string& outName) = 0;
    virtual std::unique_ptr<TAtomicFile> EncryptFileUncommitted(const std::string& inName,
                                                                const std::string& outName) = 0;
};

enum TSwCipherMode : std::uint8_t { cmECB = 0, cmCBC = 1 };
enum TSwKeySizeRDL : std::uint8_t { ks128 = 0, ks192 = 1, ks256 = 2 };

class TSwSymmetricCipher : public TSwCipher {
public:
    TSwCipherMode CipherMode = cmECB;

protected:
    // Throws unless CipherMode is cmECB.
    void RequireECB() const;
};

// What the concrete components share. Each works in ECB, the only mode the
// system uses; a component whose CipherMode was set to cmCBC refuses every
// operation. The key buffer starts all zero and is wiped when the component
// dies. A component names its cipher's procedures in the three Code hooks;
// the output of `inSize` bytes takes one more whole block than fit in them.
template <class Key, std::uint32_t BlockSize>
class TSwKeyedCipher : public TSwSymmetricCipher {
public:
    ~TSwKeyedCipher() override { secure_wipe_object(key_); }
    void SetKey(const Key& key) { key_ = key; }
    void GetKey(Key& key) const { key = key_; }

    void DecryptFile(const std::string& inName, const std::string& outName) override
    {
        RequireECB();
        CodeFile(inName, outName, false)->Commit();
    }
    void DecryptStream(TStream& in, TStream& out) override
    {
        RequireECB();
        CodeStream(in, out, false);
    }
    std::string DecryptString(const std::string& text) override
    {
        RequireECB();
        return CodeString(text, false);
    }
    void EncryptFile(const std::string& inName, const std::string& outName) override
    {
        RequireECB();
        CodeFile(inName, outName, true)->Commit();
    }
    void EncryptStream(TStream& in, TStream& out) override
    {
        RequireECB();
        CodeStream(in, out, true);
    }
    std::string EncryptString(const std::string& text) override
    {
        RequireECB();
        return CodeString(text, true);
    }
    std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const override { return (inSize / BlockSize + 1) * BlockSize; }
    std::unique_ptr<TAtomicFile> DecryptFileUncommitted(const std::string& inName, const std::string& outName) override
    {
        RequireECB();
        return CodeFile(inName, outName, false);
    }
    std::unique_ptr<TAtomicFile> EncryptFileUncommitted(const std::string& inName, const std::string& outName) override
    {
        RequireECB();
        return CodeFile(inName, outName, true);
    }

protected:
    // The output written whole, not yet in place.
    virtual std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName,
                                                  bool encrypt) = 0;
    virtual void CodeStream(TStream& in, TStream& out, bool encrypt) = 0;
    virtual std::string CodeString(const std::string& text, bool encrypt) = 0;

    Key key_{};
};

class TSwBlowfish : public TSwKeyedCipher<TKey128, 8> {
protected:
    std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName, bool encrypt) override;
    void CodeStream(TStream& in, TStream& out, bool encrypt) override;
    std::string CodeString(const std::string& text, bool encrypt) override;
};

class TSwDES : public TSwKeyedCipher<TKey64, 8> {
protected:
    std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName, bool encrypt) override;
    void CodeStream(TStream& in, TStream& out, bool encrypt) override;
    std::string CodeString(const std::string& text, bool encrypt) override;
};

// Two DES keys: bytes 0..7 and 8..15.
class TSw3DES : public TSwKeyedCipher<TKey128, 8> {
protected:
    std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName, bool encrypt) override;
    void CodeStream(TStream& in, TStream& out, bool encrypt) override;
    std::string CodeString(const std::string& text, bool encrypt) override;
};

// Keyed with as many bytes as its key length, which is 0 until SetKeySize
// sets it (16, 24 or 32). Length 0 keys the cipher with 16 zero bytes.
class TSwRijndael : public TSwKeyedCipher<TKey256, 16> {
public:
    // Copies the first KeyLength() bytes of `key` (none while it is 0), in
    // place of the whole-key copy the other components make.
    void SetKey(const TKey256& key);
    void GetKey(TKey256& key) const;
    void SetKeySize(TSwKeySizeRDL size);
    TSwKeySizeRDL KeySize() const { return keySize_; }
    std::int32_t KeyLength() const { return keyLength_; }

protected:
    std::unique_ptr<TAtomicFile> CodeFile(const std::string& inName, const std::string& outName, bool encrypt) override;
    void CodeStream(TStream& in, TStream& out, bool encrypt) override;
    std::string CodeString(const std::string& text, bool encrypt) override;

private:
    TSwKeySizeRDL keySize_ = ks128;
    std::int32_t keyLength_ = 0;
};

}  // namespace sealwick
