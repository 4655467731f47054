/*
 * Turns locked input into age output in one pass: the cipher's decrypted bytes go straight into a
 * sealing stream over the output. The file path runs inside run_file, which checks the input and
 * hands back an uncommitted output; the stream path writes directly to its caller's stream. Both
 * share convert_into_age, but only the file path waits for a turn at the process-wide scrypt
 * limit.
 */
#include "engine/AgeConvert.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "engine/AgeStream.h"
#include "engine/BlockStream.h"
#include "platform/ThreadPool.h"

namespace sealwick {

namespace {

constexpr std::string_view kLockedSuffix = ".locked";

// scrypt at age's work factor takes 256 MiB: a batch of many small files
// runs only a few at once, not one on every core.
class TScryptLimit {
public:
    std::unique_ptr<TAgeFile> NewFile(const TAgeTarget& target)
    {
        if (target.passphrase.Empty())
            return std::make_unique<TAgeFile>(target);
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return running_ < kMaxAtOnce; });
        ++running_;
        // Unlocked before the slow construction, or files would go one at a time; the count alone
        // holds the place.
        lock.unlock();
        // Destroyed after the return value is built, also when building it throws, so a place is
        // never lost.
        struct TRelease {
            TScryptLimit& limit;
            ~TRelease()
            {
                const std::lock_guard hold(limit.mutex_);
                --limit.running_;
                limit.freed_.notify_one();
            }
        } release{*this};
        return std::make_unique<TAgeFile>(target);
    }

private:
    static constexpr unsigned kMaxAtOnce = 4;
    std::mutex mutex_;
    std::condition_variable freed_;
    unsigned running_ = 0;
};

TScryptLimit& scrypt_limit()
{
    static TScryptLimit limit;
    return limit;
}

void convert_into_age(TSwCipher& cipher, const TAgeFile& file, TStream& in, TStream& out, const TProgressProc& progress)
{
    // A locked file's plain text is at most its own size.
    TAgeSealingStream sealed(out, file, in.Size());
    cipher.DecryptStream(in, sealed, progress);
    // Reached only if decryption succeeded; after an exception no chunk is marked as the last.
    sealed.Finish();
}

}  // namespace

std::string age_name_of(const std::string& lockedName)
{
    const std::string_view name(lockedName);
    // The strict comparison keeps a bare ".locked" from losing its whole name: it becomes
    // ".locked.age", while "a.txt.locked" becomes "a.txt.age".
    if (name.size() > kLockedSuffix.size() && name.ends_with(kLockedSuffix))
        return std::string(name.substr(0, name.size() - kLockedSuffix.size())) + ".age";
    return lockedName + ".age";
}

std::unique_ptr<TAtomicFile> convert_file_to_age_uncommitted(TSwCipher& cipher, std::size_t block,
                                                             const TAgeTarget& target, const std::string& inName,
                                                             const std::string& outName, const TProgressProc& progress)
{
    return run_file(inName, outName, block, TDirection::Decrypt, [&](TStream& in, TStream& out) {
        // Made inside the callback, so an input run_file refuses beforehand costs no scrypt run.
        const std::unique_ptr<TAgeFile> file = scrypt_limit().NewFile(target);
        convert_into_age(cipher, *file, in, out, progress);
    });
}

void convert_stream_to_age(TSwCipher& cipher, const TAgeTarget& target, TStream& in, TStream& out,
                           const TProgressProc& progress)
{
    const TAgeFile file(target);
    convert_into_age(cipher, file, in, out, progress);
}

}  // namespace sealwick
