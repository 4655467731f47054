// The names the earlier program's callers used, kept for them, each a line
// onto the live API. New code calls that API: create_cipher and TSwCipher
// (engine/Operations.h, engine/Cipher.h), method_stream, method_file and
// method_file_uncommitted (engine/BlockStream.h), method_text
// (engine/EncryptedText.h), the block routines (des_init, des_crypt_block,
// ..., ciphers/), and TDirection for the encrypt flag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ciphers/Ciphers.h"
#include "engine/Cipher.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"

namespace sealwick {

// ---- The components' bases and properties ------------------------------------

// Bases of every component that carried nothing of their own.
using TSWBase = TSwCipher;
using TSWBaseComponent = TSwCipher;

enum TSwCipherMode : std::uint8_t { cmECB = 0, cmCBC = 1 };

// The base of every component, with the properties the earlier program's
// components published. Nothing here sets CipherMode; only ECB is
// implemented, and a component set to cmCBC refuses every operation.
class TSwSymmetricCipher : public TSwCipher {
public:
    TSwCipherMode CipherMode = cmECB;
    // A version with no storage: it reads "1.0", and writing it is ignored.
    std::string GetVersion() const { return "1.0"; }
    void SetVersion(const std::string&) {}

protected:
    // Raises "Cipher mode CBC is not supported" unless CipherMode is cmECB.
    void RequireECB() const;
};

// ---- Each method's procedures; `encrypt` true encrypts, false decrypts ------

void BFEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt);
void DESEncryptStream(TStream& in, TStream& out, const TKey64& key, bool encrypt);
void TripleDESEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt);
void RDLEncryptStream(TStream& in, TStream& out, const void* key, std::int32_t keySize, bool encrypt);

void BFEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt);
void DESEncryptFile(const std::string& inName, const std::string& outName, const TKey64& key, bool encrypt);
void TripleDESEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt);
void RDLEncryptFile(const std::string& inName, const std::string& outName, const void* key, std::int32_t keySize,
                    bool encrypt);

std::unique_ptr<TAtomicFile> BFEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                      const TKey128& key, bool encrypt);
std::unique_ptr<TAtomicFile> DESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const TKey64& key, bool encrypt);
std::unique_ptr<TAtomicFile> TripleDESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                             const TKey128& key, bool encrypt);
std::unique_ptr<TAtomicFile> RDLEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const void* key, std::int32_t keySize, bool encrypt);

std::string BFEncryptStringEx(std::string_view text, const TKey128& key, bool encrypt);
std::string DESEncryptStringEx(std::string_view text, const TKey64& key, bool encrypt);
std::string TripleDESEncryptStringEx(std::string_view text, const TKey128& key, bool encrypt);
std::string RDLEncryptStringEx(std::string_view text, const void* key, std::int32_t keyLength, bool encrypt);

// ---- The block routines; `encrypt` true encrypts, false decrypts -----------

inline void InitEncryptBF(const TKey128& key, TBFContext& context)
{
    bf_init(key, context);
}
inline void EncryptBF(const TBFContext& context, TBFBlock& block, bool encrypt)
{
    bf_crypt_block(context, block, direction_of(encrypt));
}
inline void InitEncryptDES(const TKey64& key, TDESContext& context, bool encrypt)
{
    des_init(key, context, direction_of(encrypt));
}
inline void EncryptDES(const TDESContext& context, TDESBlock& block)
{
    des_crypt_block(context, block);
}
inline void InitEncryptTripleDES(const TKey128& key, TTripleDESContext& context, bool encrypt)
{
    triple_des_init(key, context, direction_of(encrypt));
}
inline void EncryptTripleDES(const TTripleDESContext& context, TDESBlock& block)
{
    triple_des_crypt_block(context, block);
}
inline void InitEncryptRDL(const void* key, std::int32_t keySize, TRDLContext& context, bool encrypt)
{
    rdl_init(key, keySize, context, direction_of(encrypt));
}
inline void EncryptRDL(const TRDLContext& context, TRDLBlock& block)
{
    rdl_crypt_block(context, block);
}

// ---- Bytes -------------------------------------------------------------------

// destination[i] ^= source[i] for i < count.
void XorMem(void* destination, const void* source, std::uint32_t count);

}  // namespace sealwick
