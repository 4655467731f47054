// The cipher components: one class per method, holding a key, forwarding a
// text, a stream or a file to the procedures of that cipher. A component
// lives for one operation; its key is wiped when it is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "ciphers/Swcipher.h"
#include "platform/Stream.h"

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
};

enum TSwCipherMode : std::uint8_t { cmECB = 0, cmCBC = 1 };
enum TSwKeySizeRDL : std::uint8_t { ks128 = 0, ks192 = 1, ks256 = 2 };

class TSwSymmetricCipher : public TSwCipher {
public:
    TSwCipherMode CipherMode = cmECB;
};

// The concrete components. Each works in ECB, the only mode the system uses;
// a component whose CipherMode was set to cmCBC refuses every operation.
// The key buffer starts all zero and is wiped when the component dies.

class TSwBlowfish : public TSwSymmetricCipher {
public:
    ~TSwBlowfish() override;
    void SetKey(const TKey128& key);
    void GetKey(TKey128& key) const;

    void DecryptFile(const std::string& inName, const std::string& outName) override;
    void DecryptStream(TStream& in, TStream& out) override;
    std::string DecryptString(const std::string& text) override;
    void EncryptFile(const std::string& inName, const std::string& outName) override;
    void EncryptStream(TStream& in, TStream& out) override;
    std::string EncryptString(const std::string& text) override;
    std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const override;

private:
    TKey128 key_{};
};

class TSwDES : public TSwSymmetricCipher {
public:
    ~TSwDES() override;
    void SetKey(const TKey64& key);
    void GetKey(TKey64& key) const;

    void DecryptFile(const std::string& inName, const std::string& outName) override;
    void DecryptStream(TStream& in, TStream& out) override;
    std::string DecryptString(const std::string& text) override;
    void EncryptFile(const std::string& inName, const std::string& outName) override;
    void EncryptStream(TStream& in, TStream& out) override;
    std::string EncryptString(const std::string& text) override;
    std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const override;

private:
    TKey64 key_{};
};

// Two DES keys: bytes 0..7 and 8..15.
class TSw3DES : public TSwSymmetricCipher {
public:
    ~TSw3DES() override;
    void SetKey(const TKey128& key);
    void GetKey(TKey128& key) const;

    void DecryptFile(const std::string& inName, const std::string& outName) override;
    void DecryptStream(TStream& in, TStream& out) override;
    std::string DecryptString(const std::string& text) override;
    void EncryptFile(const std::string& inName, const std::string& outName) override;
    void EncryptStream(TStream& in, TStream& out) override;
    std::string EncryptString(const std::string& text) override;
    std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const override;

private:
    TKey128 key_{};
};

// Keyed with as many bytes as its key length, which is 0 until SetKeySize
// sets it (16, 24 or 32). Length 0 keys the cipher with 16 zero bytes.
class TSwRijndael : public TSwSymmetricCipher {
public:
    ~TSwRijndael() override;
    // Copies the first KeyLength() bytes of `key` (none while it is 0).
    void SetKey(const TKey256& key);
    void GetKey(TKey256& key) const;
    void SetKeySize(TSwKeySizeRDL size);
    TSwKeySizeRDL KeySize() const { return keySize_; }
    std::int32_t KeyLength() const { return keyLength_; }

    void DecryptFile(const std::string& inName, const std::string& outName) override;
    void DecryptStream(TStream& in, TStream& out) override;
    std::string DecryptString(const std::string& text) override;
    void EncryptFile(const std::string& inName, const std::string& outName) override;
    void EncryptStream(TStream& in, TStream& out) override;
    std::string EncryptString(const std::string& text) override;
    std::uint32_t OutBufSizeNeeded(std::uint32_t inSize) const override;

private:
    TKey256 key_{};
    TSwKeySizeRDL keySize_ = ks128;
    std::int32_t keyLength_ = 0;
};
