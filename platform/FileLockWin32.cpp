// The file lock on Windows: a named mutex that the file's identity names.
//
// Windows will not rename a file over one that is open, not even through a
// handle that shares deleting, so a lock on the file itself (LockFileEx)
// would make the holder's own save fail. The lock is a mutex instead, named
// after the file's volume and file ID, which every name of the file (a
// second hard link, another drive letter for the same disk) leads to; the
// file is open only for a moment to learn its ID, and while Read reads it.
//
// A save gives the path a new file with a new ID. A waiter that learned the
// old ID then gets the old file's mutex, sees that the path names another
// file now and starts again with the new one, as on POSIX.
//
// The name is in the Global\ namespace, so that programs of every session
// take turns (a second desktop; a command run over SSH, which runs in
// session 0). A mutex that another user's program made is not ours to open
// (its security is its maker's), but it lives only while that program holds
// or waits for the lock, so it is waited out like a held lock.
//
// A mutex belongs to the thread that took it, and that thread could take it
// again. So each lock takes and keeps its mutex on a thread of its own: the
// lock may be released from any thread, and two locks of one process on one
// file exclude each other as those of two processes do. A holder that dies
// leaves its mutex abandoned, which the next one takes as its own (the
// atomic save leaves the file whole either way).
#include "platform/FileLock.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/Exception.h"
#include "platform/Win32Names.h"

namespace sealwick {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle closed with its owner.
class TOwnedHandle {
public:
    explicit TOwnedHandle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~TOwnedHandle()
    {
        if (h_)
            CloseHandle(h_);
    }
    TOwnedHandle(const TOwnedHandle&) = delete;
    TOwnedHandle& operator=(const TOwnedHandle&) = delete;
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_;
};

TOwnedHandle openShared(const std::string& path, DWORD access)
{
    return TOwnedHandle(CreateFileW(sys::WidePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool identityOf(HANDLE h, FILE_ID_INFO& id)
{
    return GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id) != 0;
}

bool sameFile(const FILE_ID_INFO& a, const FILE_ID_INFO& b)
{
    return a.VolumeSerialNumber == b.VolumeSerialNumber &&
           std::memcmp(a.FileId.Identifier, b.FileId.Identifier, sizeof a.FileId.Identifier) == 0;
}

// Whether the path names the file `locked` (opened anew without any access,
// which needs no rights).
bool pathNames(const std::string& path, const FILE_ID_INFO& locked)
{
    const TOwnedHandle h = openShared(path, 0);
    FILE_ID_INFO current{};
    return h && identityOf(h.get(), current) && sameFile(current, locked);
}

std::wstring mutexName(const FILE_ID_INFO& id)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring name = L"Global\\sealwick-file-lock-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += digits[(id.VolumeSerialNumber >> shift) & 0xF];
    name += L'-';
    for (const BYTE b : id.FileId.Identifier) {
        name += digits[b >> 4];
        name += digits[b & 0xF];
    }
    return name;
}

// What is left of the wait, in the milliseconds a wait takes.
DWORD millisecondsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, INFINITE - 1));
}

}  // namespace

// The lock's mutex, taken and kept on the keeper thread until the object dies.
struct TFileLock::THeld {
    enum class Outcome { Taken, TimedOut, Failed };

    // Waits at most `wait` milliseconds for the mutex.
    THeld(HANDLE m, DWORD wait)
        : mutex(m), decided(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (!decided || !release) {
            outcome = Outcome::Failed;
            error = GetLastError();
            return;
        }
        keeper = std::thread([this, wait] {
            const DWORD got = WaitForSingleObject(mutex.get(), wait);
            const bool taken = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
            outcome = taken ? Outcome::Taken : got == WAIT_TIMEOUT ? Outcome::TimedOut : Outcome::Failed;
            error = got == WAIT_FAILED ? GetLastError() : 0;
            SetEvent(decided.get());
            if (taken) {
                WaitForSingleObject(release.get(), INFINITE);
                ReleaseMutex(mutex.get());
            }
        });
        WaitForSingleObject(decided.get(), INFINITE);
    }
    ~THeld()
    {
        if (keeper.joinable()) {
            SetEvent(release.get());
            keeper.join();
        }
    }
    THeld(const THeld&) = delete;
    THeld& operator=(const THeld&) = delete;

    TOwnedHandle mutex, decided, release;
    FILE_ID_INFO id{};  // the locked file's
    Outcome outcome = Outcome::Failed;
    DWORD error = 0;
    std::thread keeper;
};

TFileLock::TFileLock(const std::string& path, std::chrono::milliseconds timeout) : path_(path)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto pause = std::chrono::milliseconds(1);
    // A folder opens only with backup semantics: said as elsewhere.
    const DWORD attributes = GetFileAttributesW(sys::WidePath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw EFOpenError(path, EISDIR);
    for (;;) {
        FILE_ID_INFO id{};
        {
            const TOwnedHandle file = openShared(path, GENERIC_READ);
            if (!file) {
                const DWORD error = GetLastError();
                if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                    return;  // nothing to lock (see the header)
                throw EFOpenError(path, sys::ErrnoOf(error));
            }
            if (GetFileType(file.get()) != FILE_TYPE_DISK || !identityOf(file.get(), id))
                throw EFOpenError(path, kNotRegularFile);
        }
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName(id).c_str());
        if (!mutex) {
            const DWORD error = GetLastError();
            if (error != ERROR_ACCESS_DENIED)
                throw EFOpenError(path, sys::ErrnoOf(error));
            // Another user's program holds the lock or waits for it.
            if (std::chrono::steady_clock::now() >= deadline)
                throw EFInUseError(path);
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
            continue;
        }
        auto held = std::make_unique<THeld>(mutex, millisecondsUntil(deadline));
        switch (held->outcome) {
        case THeld::Outcome::Taken:
            // The holder before us may have replaced the file (see the header).
            if (pathNames(path, id)) {
                held->id = id;
                held_ = std::move(held);
                return;
            }
            continue;
        case THeld::Outcome::TimedOut:
            throw EFInUseError(path);
        case THeld::Outcome::Failed:
            throw EFOpenError(path, sys::ErrnoOf(held->error));
        }
    }
}

TFileLock::~TFileLock() = default;

bool TFileLock::IsLockedFile(const std::string& name) const
{
    return Exists() && pathNames(name, held_->id);
}

std::string TFileLock::Read() const
{
    std::string bytes;
    if (!Exists())
        return bytes;
    const TOwnedHandle file = openShared(path_, GENERIC_READ);
    if (!file)
        throw EFOpenError(path_, sys::ErrnoOf(GetLastError()));
    char buffer[65536];
    for (;;) {
        DWORD done = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &done, nullptr))
            throw EFOpenError(path_, sys::ErrnoOf(GetLastError()));
        if (done == 0)
            return bytes;
        bytes.append(buffer, done);
    }
}

}  // namespace sealwick
