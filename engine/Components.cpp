#include "engine/Components.h"

#include <algorithm>

#include "engine/BlockStream.h"
#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

// Chained mode has no implementation here; refusing is better than silently
// producing ECB data under a CBC label.
void TSwSymmetricCipher::RequireECB() const
{
    if (CipherMode != cmECB)
        throw Exception(kCipherModeCbcNotSupported);
}

// ---- TSwBlowfish ------------------------------------------------------------

std::unique_ptr<TAtomicFile> TSwBlowfish::CodeFile(const std::string& inName, const std::string& outName, bool encrypt)
{
    return BFEncryptFileUncommitted(inName, outName, key_, encrypt);
}
void TSwBlowfish::CodeStream(TStream& in, TStream& out, bool encrypt)
{
    BFEncryptStream(in, out, key_, encrypt);
}
std::string TSwBlowfish::CodeString(const std::string& text, bool encrypt)
{
    return BFEncryptStringEx(text, key_, encrypt);
}

// ---- TSwDES -----------------------------------------------------------------

std::unique_ptr<TAtomicFile> TSwDES::CodeFile(const std::string& inName, const std::string& outName, bool encrypt)
{
    return DESEncryptFileUncommitted(inName, outName, key_, encrypt);
}
void TSwDES::CodeStream(TStream& in, TStream& out, bool encrypt)
{
    DESEncryptStream(in, out, key_, encrypt);
}
std::string TSwDES::CodeString(const std::string& text, bool encrypt)
{
    return DESEncryptStringEx(text, key_, encrypt);
}

// ---- TSw3DES ----------------------------------------------------------------

std::unique_ptr<TAtomicFile> TSw3DES::CodeFile(const std::string& inName, const std::string& outName, bool encrypt)
{
    return TripleDESEncryptFileUncommitted(inName, outName, key_, encrypt);
}
void TSw3DES::CodeStream(TStream& in, TStream& out, bool encrypt)
{
    TripleDESEncryptStream(in, out, key_, encrypt);
}
std::string TSw3DES::CodeString(const std::string& text, bool encrypt)
{
    return TripleDESEncryptStringEx(text, key_, encrypt);
}

// ---- TSwRijndael ------------------------------------------------------------

void TSwRijndael::SetKey(const TKey256& key)
{
    std::copy_n(key.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key_.begin());
}

void TSwRijndael::GetKey(TKey256& key) const
{
    key.fill(0);
    std::copy_n(key_.begin(), std::clamp<std::int32_t>(keyLength_, 0, 32), key.begin());
}

void TSwRijndael::SetKeySize(TSwKeySizeRDL size)
{
    keySize_ = size;
    keyLength_ = size == ks256 ? 32 : size == ks192 ? 24 : 16;
}

std::unique_ptr<TAtomicFile> TSwRijndael::CodeFile(const std::string& inName, const std::string& outName, bool encrypt)
{
    return RDLEncryptFileUncommitted(inName, outName, key_.data(), keyLength_, encrypt);
}
void TSwRijndael::CodeStream(TStream& in, TStream& out, bool encrypt)
{
    RDLEncryptStream(in, out, key_.data(), keyLength_, encrypt);
}
std::string TSwRijndael::CodeString(const std::string& text, bool encrypt)
{
    return RDLEncryptStringEx(text, key_.data(), keyLength_, encrypt);
}

}  // namespace sealwick
