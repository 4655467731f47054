// The progress of file operations: a bar on standard error while a large
// file is worked on, and Ctrl-C turned into a clean stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileBatch.h"

namespace sealwick {

// Files from this size on show a bar: those a batch works on one at a time,
// so that one bar shows at a time.
inline constexpr std::int64_t kProgressMinimumSize = kLoneFileBytes;

// The progress of one file or stream for its lifetime: Routine(), handed to
// the operation, draws a bar labelled `label` when `showBar`, and raises
// EAbort once SIGINT or SIGTERM has arrived, so the engine removes its
// unfinished output. The bar's line is ended when the object dies. Where the engine knows no size (a pipe),
// the bar takes `knownSize`; without one (-1) it counts the MiB done, from
// kProgressMinimumSize on.
class TFileProgress {
public:
    TFileProgress(std::string label, bool showBar, std::int64_t knownSize = -1);
    ~TFileProgress();
    TFileProgress(const TFileProgress&) = delete;
    TFileProgress& operator=(const TFileProgress&) = delete;

    // The routine to hand to the operation, valid while this object lives.
    const TProgressProc& Routine() const { return routine_; }

    // After the operation (or the batch): ends the program by the signal
    // that stopped it, if one did.
    static void ReraiseInterrupt();

private:
    void Draw(std::int64_t position, std::int64_t size);

    std::string label_;
    bool showBar_;
    std::int64_t knownSize_;
    int shownPercent_ = -1;  // or MiB, for an input of no known size
    TProgressProc routine_;
};

// The progress of a batch of files (lock_files, unlock_files) for its
// lifetime: SIGINT or SIGTERM stops the whole batch, and each large file
// gets its bar, labelled `verb` and its name, while it is worked on, unless
// `quiet` or standard error is no terminal. End with
// TFileProgress::ReraiseInterrupt.
class TBatchProgress {
public:
    TBatchProgress(std::string verb, const std::vector<std::string>& files, bool quiet);
    ~TBatchProgress();
    TBatchProgress(const TBatchProgress&) = delete;
    TBatchProgress& operator=(const TBatchProgress&) = delete;

    // The batch's hooks: progress raises EAbort once a signal arrived and
    // draws the bars; done ends a bar's line and passes on to `done`.
    TFileBatchHooks Hooks(std::function<void(std::size_t index, std::exception_ptr error)> done);

private:
    void Step(std::size_t index, std::int64_t position, std::int64_t size);
    void EndBar();

    std::string verb_;
    const std::vector<std::string>& files_;
    std::vector<bool> showBar_;
    std::size_t barFile_ = 0;  // the file of the bar on the screen
    int shownPercent_ = -1;  // its percentage; -1 when no bar is on the screen
};

// True when a bar belongs on standard error: not quiet, standard error is a
// terminal and the file is large enough ("-", standard input, may be).
bool WantsProgressBar(bool quiet, const std::string& fileName);

}  // namespace sealwick
