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
// is ended when the object dies.
class TFileProgress {
public:
    TFileProgress(std::string label, bool showBar);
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
    int shownPercent_ = -1;
};

// True when a bar belongs on standard error: not quiet, standard error is a
// terminal and the file is large enough.
bool WantsProgressBar(bool quiet, const std::string& fileName);
