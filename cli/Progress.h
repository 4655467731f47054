// The progress of one file operation: a bar on standard error while a large
// file is worked on, and Ctrl-C turned into a clean stop.
#pragma once

#include <cstdint>
#include <string>

// Files from this size on show a bar.
inline constexpr std::int64_t kProgressMinimumSize = 4 * 1024 * 1024;

// Installs the engine's progress hook for its lifetime. The hook draws a bar
// labelled `label` when `showBar`, and raises EAbort once SIGINT or SIGTERM
// has arrived, so the engine removes its unfinished output. The bar's line
// is ended when the object dies. Where the engine knows no size (a pipe),
// the bar takes `knownSize`; without one (-1) it counts the MiB done, from
// kProgressMinimumSize on.
class TFileProgress {
public:
    TFileProgress(std::string label, bool showBar, std::int64_t knownSize = -1);
    ~TFileProgress();
    TFileProgress(const TFileProgress&) = delete;
    TFileProgress& operator=(const TFileProgress&) = delete;

    // After the operation: ends the program by the signal that stopped it,
    // if one did.
    static void ReraiseInterrupt();

private:
    void Draw(std::int64_t position, std::int64_t size);

    std::string label_;
    bool showBar_;
    std::int64_t knownSize_;
    int shownPercent_ = -1;  // or MiB, for an input of no known size
};

// True when a bar belongs on standard error: not quiet, standard error is a
// terminal and the file is large enough ("-", standard input, may be).
bool WantsProgressBar(bool quiet, const std::string& fileName);
