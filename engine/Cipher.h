// The cipher interface: what every component does with its key, for a
// text, a stream or a file. create_cipher (engine/Operations.h) gives a
// keyed component of a method; engine/Components.h holds the components.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Progress.h"
#include "engine/TextCipher.h"
#include "platform/AtomicFile.h"
#include "platform/SecureMemory.h"
#include "platform/Stream.h"

namespace sealwick {

class TSwCipher {
public:
    virtual ~TSwCipher() = default;
    // A component holds a key: made with new, it lives in secret memory,
    // locked and out of dumps.
    static void* operator new(std::size_t bytes) { return secure_allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { secure_free(block, bytes); }

    // The file and stream operations take a progress routine last
    // (engine/Progress.h): empty by default, and the only way progress and
    // a stop reach the work. The default is here; an override repeats it,
    // since a call through the component's own type reads that one's.
    virtual void DecryptFile(const std::string& inName, const std::string& outName,
                             const TProgressProc& progress = {}) = 0;
    virtual void DecryptStream(TStream& in, TStream& out, const TProgressProc& progress = {}) = 0;
    virtual std::string DecryptString(std::string_view text) = 0;
    virtual void EncryptFile(const std::string& inName, const std::string& outName,
                             const TProgressProc& progress = {}) = 0;
    virtual void EncryptStream(TStream& in, TStream& out, const TProgressProc& progress = {}) = 0;
    virtual std::string EncryptString(std::string_view text) = 0;
    // The texts of EncryptString and DecryptString with the key schedules
    // made once, for many texts; it outlives the component.
    virtual std::unique_ptr<TTextCipher> TextCipher() const = 0;

    // The file operations up to an output written whole but not yet in
    // place, for many files at once (the Uncommitted file procedures of
    // engine/BlockStream.h). Safe to call from several threads at once.
    virtual std::unique_ptr<TAtomicFile> DecryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                                const TProgressProc& progress = {}) = 0;
    virtual std::unique_ptr<TAtomicFile> EncryptFileUncommitted(const std::string& inName, const std::string& outName,
                                                                const TProgressProc& progress = {}) = 0;
};

}  // namespace sealwick
