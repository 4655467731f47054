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
