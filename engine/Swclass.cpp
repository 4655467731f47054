/*
 * Four cipher components, each holding a key and forwarding text, stream and file calls to the
 * procedures of its method. An operation checks CipherMode, then passes the stored key with a
 * flag, true to encrypt and false to decrypt, since one procedure serves both directions.
 * TSwRijndael also keeps a key length that decides how much of a key is copied in and out, so
 * SetKeySize belongs before SetKey. The destructors wipe the stored keys.
 */
#include "engine/Swclass.h"

#include <algorithm>

#include "engine/Swproc.h"
#include "engine/Swstring.h"
#include "platform/Exception.h"
#include "platform/Wipe.h"

namespace {

// Chained mode has no implementation here; refusing is better than silently
// producing ECB data under a CBC label.
void requireECB(TSwCipherMode mode)
{
    if (mode != cmECB)
        throw Exception("Cipher mode CBC is not supported");
}

// The division drops the remainder and one block is added, so an input of whole blocks still gets
// an extra one: with 8-byte blocks, 0 gives 8, 15 gives 16 and 16 gives 24.
std::uint32_t blocksFor(std::uint32_t inSize, std::uint32_t block)
{
    return (inSize / block + 1) * block;
}

}  // namespace

// ---- TSwBlowfish ------------------------------------------------------------

TSwBlowfish::~TSwBlowfish() { secure_wipe_object(key_); }
void TSwBlowfish::SetKey(const TKey128& key) { key_ = key; }
void TSwBlowfish::GetKey(TKey128& key) const { key = key_; }

// The mode is tested at each call, ahead of the file procedure, so a refused mode leaves both
// files untouched.
void TSwBlowfish::DecryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    BFEncryptFile(inName, outName, key_, false);
}
void TSwBlowfish::DecryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    BFEncryptStream(in, out, key_, false);
}
std::string TSwBlowfish::DecryptString(const std::string& text)
{
    requireECB(CipherMode);
    return BFEncryptStringEx(text, key_, false);
}
void TSwBlowfish::EncryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    BFEncryptFile(inName, outName, key_, true);
}
void TSwBlowfish::EncryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    BFEncryptStream(in, out, key_, true);
}
std::string TSwBlowfish::EncryptString(const std::string& text)
{
    requireECB(CipherMode);
    return BFEncryptStringEx(text, key_, true);
}
// Counts the bytes of whole blocks; the Base64 text from EncryptString is longer, as 24 bytes
// become 32 characters.
std::uint32_t TSwBlowfish::OutBufSizeNeeded(std::uint32_t inSize) const { return blocksFor(inSize, 8); }

// ---- TSwDES -----------------------------------------------------------------

TSwDES::~TSwDES() { secure_wipe_object(key_); }
// The key type is narrower than that of TSwBlowfish, so keyed() passes on fewer bytes of a long
// password.
void TSwDES::SetKey(const TKey64& key) { key_ = key; }
void TSwDES::GetKey(TKey64& key) const { key = key_; }

void TSwDES::DecryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    DESEncryptFile(inName, outName, key_, false);
}
void TSwDES::DecryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    DESEncryptStream(in, out, key_, false);
}
std::string TSwDES::DecryptString(const std::string& text)
{
    requireECB(CipherMode);
    return DESEncryptStringEx(text, key_, false);
}
void TSwDES::EncryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    DESEncryptFile(inName, outName, key_, true);
}
void TSwDES::EncryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    DESEncryptStream(in, out, key_, true);
}
std::string TSwDES::EncryptString(const std::string& text)
{
    requireECB(CipherMode);
    return DESEncryptStringEx(text, key_, true);
}
std::uint32_t TSwDES::OutBufSizeNeeded(std::uint32_t inSize) const { return blocksFor(inSize, 8); }

// ---- TSw3DES ----------------------------------------------------------------

TSw3DES::~TSw3DES() { secure_wipe_object(key_); }
// Takes the same key type as TSwBlowfish, so only the procedures called tell the two apart.
void TSw3DES::SetKey(const TKey128& key) { key_ = key; }
void TSw3DES::GetKey(TKey128& key) const { key = key_; }

void TSw3DES::DecryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    TripleDESEncryptFile(inName, outName, key_, false);
}
void TSw3DES::DecryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    TripleDESEncryptStream(in, out, key_, false);
}
std::string TSw3DES::DecryptString(const std::string& text)
{
    requireECB(CipherMode);
    return TripleDESEncryptStringEx(text, key_, false);
}
void TSw3DES::EncryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    TripleDESEncryptFile(inName, outName, key_, true);
}
void TSw3DES::EncryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    TripleDESEncryptStream(in, out, key_, true);
}
std::string TSw3DES::EncryptString(const std::string& text)
{
    requireECB(CipherMode);
    return TripleDESEncryptStringEx(text, key_, true);
}
std::uint32_t TSw3DES::OutBufSizeNeeded(std::uint32_t inSize) const { return blocksFor(inSize, 8); }

// ---- TSwRijndael ------------------------------------------------------------

TSwRijndael::~TSwRijndael() { secure_wipe_object(key_); }

// At length 0 nothing is copied and key_ stays as it was; at 16 only the first half of the
// argument is taken, and the rest of key_ keeps its earlier bytes.
void TSwRijndael::SetKey(const TKey256& key)
{
    std::copy_n(key.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key_.begin());
}

// Bytes past the current length come back as zeros, whatever key_ holds there: with ks192, 24 key
// bytes and 8 zeros.
void TSwRijndael::GetKey(TKey256& key) const
{
    key.fill(0);
    std::copy_n(key_.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key.begin());
}

// Changes the length but not key_, so a key set earlier must be given again: under ks128 only 16
// bytes were copied, while ks256 calls for 32.
void TSwRijndael::SetKeySize(TSwKeySizeRDL size)
{
    keySize_ = size;
    keyLength_ = size == ks256 ? 32 : size == ks192 ? 24 : 16;
}

// The procedure gets a bare pointer, so the length has to travel with it.
void TSwRijndael::DecryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    RDLEncryptFile(inName, outName, key_.data(), keyLength_, false);
}
void TSwRijndael::DecryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    RDLEncryptStream(in, out, key_.data(), keyLength_, false);
}
std::string TSwRijndael::DecryptString(const std::string& text)
{
    requireECB(CipherMode);
    return RDLEncryptStringEx(text, key_.data(), keyLength_, false);
}
void TSwRijndael::EncryptFile(const std::string& inName, const std::string& outName)
{
    requireECB(CipherMode);
    RDLEncryptFile(inName, outName, key_.data(), keyLength_, true);
}
void TSwRijndael::EncryptStream(TStream& in, TStream& out)
{
    requireECB(CipherMode);
    RDLEncryptStream(in, out, key_.data(), keyLength_, true);
}
std::string TSwRijndael::EncryptString(const std::string& text)
{
    requireECB(CipherMode);
    return RDLEncryptStringEx(text, key_.data(), keyLength_, true);
}
// The block is 16 bytes whatever the key length, so 16 input bytes give 32 here and 24 in the
// other components.
std::uint32_t TSwRijndael::OutBufSizeNeeded(std::uint32_t inSize) const { return blocksFor(inSize, 16); }
