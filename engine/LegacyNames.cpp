// The names kept for the earlier program's callers: each a line onto the
// live procedures of its method.
#include "engine/LegacyNames.h"

#include "ciphers/Bytes.h"
#include "engine/BlockStream.h"
#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Messages.h"

namespace sealwick {

// Chained mode has no implementation here; refusing is better than silently
// producing ECB data under a CBC label.
void TSwSymmetricCipher::RequireECB() const
{
    // The test admits one mode rather than naming the refused ones, so a mode added later also
    // raises until it is let in here.
    if (CipherMode != cmECB)
        throw Exception(kCipherModeCbcNotSupported);
}

// ---- Each method's procedures ---------------------------------------------

void BFEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt)
{
    method_stream<TMethod::Blowfish>(in, out, key, direction_of(encrypt));
}

void DESEncryptStream(TStream& in, TStream& out, const TKey64& key, bool encrypt)
{
    method_stream<TMethod::DES>(in, out, key, direction_of(encrypt));
}

// The key type is the one Blowfish takes, so the compiler will not notice a key passed to the
// wrong one of the two.
void TripleDESEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt)
{
    method_stream<TMethod::TripleDES>(in, out, key, direction_of(encrypt));
}

// A void pointer carries no length, so keySize must describe the buffer behind key; the two travel
// on together as one TRDLKey.
void RDLEncryptStream(TStream& in, TStream& out, const void* key, std::int32_t keySize, bool encrypt)
{
    method_stream<TMethod::Rijndael>(in, out, TRDLKey{key, keySize}, direction_of(encrypt));
}

// The output comes back written whole but without its final name. The caller owns it and has to
// commit it, as TBatch::runGroup does for a group through CommitTogether.
std::unique_ptr<TAtomicFile> BFEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                      const TKey128& key, bool encrypt)
{
    return method_file_uncommitted<TMethod::Blowfish>(inName, outName, key, direction_of(encrypt));
}

std::unique_ptr<TAtomicFile> DESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const TKey64& key, bool encrypt)
{
    return method_file_uncommitted<TMethod::DES>(inName, outName, key, direction_of(encrypt));
}

std::unique_ptr<TAtomicFile> TripleDESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                             const TKey128& key, bool encrypt)
{
    return method_file_uncommitted<TMethod::TripleDES>(inName, outName, key, direction_of(encrypt));
}

// No progress routine is passed on, so a batch built on this form could not interrupt a file in
// flight: a stop would take effect only before the next file is taken.
std::unique_ptr<TAtomicFile> RDLEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const void* key, std::int32_t keySize, bool encrypt)
{
    return method_file_uncommitted<TMethod::Rijndael>(inName, outName, TRDLKey{key, keySize}, direction_of(encrypt));
}

// Nothing is handed back to commit, unlike the Uncommitted form, so a failure can reach the caller
// only as an exception.
void BFEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt)
{
    method_file<TMethod::Blowfish>(inName, outName, key, direction_of(encrypt));
}

void DESEncryptFile(const std::string& inName, const std::string& outName, const TKey64& key, bool encrypt)
{
    method_file<TMethod::DES>(inName, outName, key, direction_of(encrypt));
}

void TripleDESEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt)
{
    method_file<TMethod::TripleDES>(inName, outName, key, direction_of(encrypt));
}

void RDLEncryptFile(const std::string& inName, const std::string& outName, const void* key, std::int32_t keySize,
                    bool encrypt)
{
    method_file<TMethod::Rijndael>(inName, outName, TRDLKey{key, keySize}, direction_of(encrypt));
}

// Encrypting returns Base64, not raw bytes. With encrypt false the text must be one unbroken
// Base64 line: even a trailing newline raises "Invalid Base64 Character".
std::string BFEncryptStringEx(std::string_view text, const TKey128& key, bool encrypt)
{
    return method_text<TMethod::Blowfish>(text, key, direction_of(encrypt));
}

std::string DESEncryptStringEx(std::string_view text, const TKey64& key, bool encrypt)
{
    return method_text<TMethod::DES>(text, key, direction_of(encrypt));
}

std::string TripleDESEncryptStringEx(std::string_view text, const TKey128& key, bool encrypt)
{
    return method_text<TMethod::TripleDES>(text, key, direction_of(encrypt));
}

// keyLength fills the same TRDLKey field as keySize in the stream and file forms, so it is given
// in the same unit.
std::string RDLEncryptStringEx(std::string_view text, const void* key, std::int32_t keyLength, bool encrypt)
{
    return method_text<TMethod::Rijndael>(text, TRDLKey{key, keyLength}, direction_of(encrypt));
}

// ---- Bytes -------------------------------------------------------------------

void XorMem(void* destination, const void* source, std::uint32_t count)
{
    // The result replaces destination, and a second call with the same source restores it. The two
    // ranges should be identical or apart: with a partial overlap, source bytes may already have
    // been changed when they are read.
    auto* d = static_cast<std::uint8_t*>(destination);
    const auto* s = static_cast<const std::uint8_t*>(source);
    std::uint32_t i = 0;
    // Loading and storing use the same byte order, so each byte meets its counterpart whatever the
    // machine's own order. With count 7 this runs once, for bytes 0 to 3, and stops at i = 4
    // because 8 > 7.
    for (; i + 4 <= count; i += 4)
        store32_le(d + i, load32_le(d + i) ^ load32_le(s + i));
    // Goes on from where the word loop stopped, at most three bytes: 4, 5 and 6 for count 7, none
    // for a multiple of four.
    for (; i < count; ++i)
        d[i] ^= s[i];
}

}  // namespace sealwick
