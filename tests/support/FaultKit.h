// What the fault tests share beyond the common file helpers: noise to save
// and a disk that fails where a test says.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/Messages.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

// Bytes of every value, in an order that repeats nowhere soon.
inline std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// One way for the disk to fail: the `at`-th operation of kind `op` (counting
// from 1; 0 for none) fails with `error`; a short write instead takes only
// half of what it was asked and every later write finds the disk full. With
// `piece` set, every write takes at most that many bytes, as a disk that
// writes in pieces does, and the caller must ask again for the rest.
struct TFault {
    TFileOp op;
    int at;
    bool shortWrite = false;
    int error = EIO;
    std::size_t piece = 0;
};

// Installs a fault (or, without one, only counts) for the life of the
// object. Counts every operation the file layer asks about.
class TDiskFaults {
public:
    TDiskFaults() { Install(); }
    explicit TDiskFaults(TFault fault) : fault_(fault), armed_(true) { Install(); }
    ~TDiskFaults() { SetFileFaultHook({}); }
    TDiskFaults(const TDiskFaults&) = delete;
    TDiskFaults& operator=(const TDiskFaults&) = delete;

    int Count(TFileOp op) const { return counts_[static_cast<int>(op)]; }
    // True once the fault has struck.
    bool Struck() const { return struck_; }

private:
    void Install()
    {
        SetFileFaultHook([this](TFileOp op, std::size_t requested, std::size_t* allowed) {
            const int n = ++counts_[static_cast<int>(op)];
            if (!armed_)
                return 0;
            if (op == TFileOp::Write && fault_.piece != 0 && *allowed > fault_.piece)
                *allowed = fault_.piece;
            if (op != fault_.op)
                return 0;
            if (fault_.shortWrite && op == TFileOp::Write) {
                if (n == fault_.at) {
                    struck_ = true;
                    *allowed = requested / 2;
                } else if (n > fault_.at) {
                    *allowed = 0;
                }
                return 0;
            }
            if (n != fault_.at)
                return 0;
            struck_ = true;
            return fault_.error;
        });
    }

    TFault fault_{TFileOp::Write, 0};
    bool armed_ = false;
    bool struck_ = false;
    int counts_[3] = {0, 0, 0};
};

// Every single fault of each kind for an operation that asks the file layer
// `writes`, `flushes` and `renames` times: each write failing, each write
// cut short on a full disk, each flush and each rename failing.
inline std::vector<TFault> EveryFault(int writes, int flushes, int renames)
{
    std::vector<TFault> faults;
    for (int n = 1; n <= writes; ++n) {
        faults.push_back({TFileOp::Write, n, false, EIO});
        faults.push_back({TFileOp::Write, n, true, ENOSPC});
    }
    for (int n = 1; n <= flushes; ++n)
        faults.push_back({TFileOp::Flush, n, false, EIO});
    for (int n = 1; n <= renames; ++n)
        faults.push_back({TFileOp::Rename, n, false, EACCES});
    return faults;
}

// The error a save or an output hit by `fault` raises: the name, then the
// system's reason (a write cut short ends on a full disk).
inline std::string CreateErrorOf(const std::string& name, const TFault& fault)
{
    return kCannotCreateFile + name + ": " + std::strerror(fault.shortWrite ? ENOSPC : fault.error);
}

inline std::string Describe(const TFault& fault)
{
    static const char* const names[] = {"write", "flush", "rename"};
    return std::string(fault.shortWrite ? "short " : "") + names[static_cast<int>(fault.op)] + " #" +
           std::to_string(fault.at) + (fault.piece ? " of pieces of " + std::to_string(fault.piece) : "");
}
