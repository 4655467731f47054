// The ECB block stream and the file procedures built on it.
//
// Layout of every encrypted stream, block size B: the input's whole blocks,
// each transformed on its own, then one final block holding the R = N mod B
// remaining bytes, zeros, and R itself in its last byte. No header, no
// length, no check: the count byte is the only length information.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ciphers/Ciphers.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/Stream.h"

namespace sealwick {

// Called with the input's position and size as the work goes on, and once
// at the end. It may raise EAbort to stop the work. Per thread; unset by
// default.
using TProgressProc = std::function<void(std::int64_t position, std::int64_t size)>;
extern thread_local TProgressProc SwOnProgress;

// Stream procedures: read `in` from its position to its end (block counts
// come from its total size), write to `out` from its position. `encrypt`
// true encrypts, false decrypts. A malformed encrypted input raises
// ECipherException "Invalid file format"; blocks already transformed before a
// short read have been written. A final block whose count byte exceeds the
// block size yields the whole block, without an error. Sizes and block counts
// are 64-bit: any input size gives the same layout. An input that does not
// tell its size (Size() < 0: a pipe) is read to its end in constant memory
// and, decrypting, must be whole blocks (engine/UnsizedStream.h).
void BFEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt);
void DESEncryptStream(TStream& in, TStream& out, const TKey64& key, bool encrypt);
void TripleDESEncryptStream(TStream& in, TStream& out, const TKey128& key, bool encrypt);
void RDLEncryptStream(TStream& in, TStream& out, const void* key, std::int32_t keySize, bool encrypt);

// File procedures: read `inName`, write `outName`. The output is written
// under a temporary name beside it and put in place only when complete, so a
// failure leaves no partial output and an existing output untouched.
// Errors: EFOpenError (inName), EFCreateError (outName), ECipherException.
void BFEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt);
void DESEncryptFile(const std::string& inName, const std::string& outName, const TKey64& key, bool encrypt);
void TripleDESEncryptFile(const std::string& inName, const std::string& outName, const TKey128& key, bool encrypt);
void RDLEncryptFile(const std::string& inName, const std::string& outName, const void* key, std::int32_t keySize,
                    bool encrypt);

// The file procedures without their last step, for many files at once: the
// output is written whole and handed back uncommitted; its Commit, or
// CommitTogether with others (platform/AtomicBatch.h), puts it in place.
// The same errors, but those of putting it in place come from that commit.
std::unique_ptr<TAtomicFile> BFEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                      const TKey128& key, bool encrypt);
std::unique_ptr<TAtomicFile> DESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const TKey64& key, bool encrypt);
std::unique_ptr<TAtomicFile> TripleDESEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                             const TKey128& key, bool encrypt);
std::unique_ptr<TAtomicFile> RDLEncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                       const void* key, std::int32_t keySize, bool encrypt);

}  // namespace sealwick
