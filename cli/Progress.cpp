#include "cli/Progress.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Escaped.h"
#include "cli/StdIo.h"
#include "engine/BlockStream.h"
#include "platform/Exception.h"

namespace {

volatile std::sig_atomic_t gInterrupt = 0;
struct sigaction gPreviousInt;
struct sigaction gPreviousTerm;

extern "C" void NoteInterrupt(int signal)
{
    gInterrupt = signal;
}

constexpr int kBarWidth = 30;

void WriteQuietly(const std::string& text)
{
    try {
        WriteStandardError(text);
    } catch (const Exception&) {
        // A bar that cannot be drawn is no reason to stop the work.
    }
}

}  // namespace

// The label names a file, shown on a terminal: escaped.
TFileProgress::TFileProgress(std::string label, bool showBar, std::int64_t knownSize)
    : label_(Escaped(label)), showBar_(showBar), knownSize_(knownSize)
{
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // A signal the caller ignores (nohup, a background job) stays ignored.
    ::sigaction(SIGINT, nullptr, &gPreviousInt);
    ::sigaction(SIGTERM, nullptr, &gPreviousTerm);
    if (gPreviousInt.sa_handler != SIG_IGN)
        ::sigaction(SIGINT, &action, nullptr);
    if (gPreviousTerm.sa_handler != SIG_IGN)
        ::sigaction(SIGTERM, &action, nullptr);
    SwOnProgress = [this](std::int64_t position, std::int64_t size) {
        if (gInterrupt != 0)
            throw EAbort();
        if (showBar_)
            Draw(position, size);
    };
}

TFileProgress::~TFileProgress()
{
    SwOnProgress = nullptr;
    ::sigaction(SIGINT, &gPreviousInt, nullptr);
    ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
    if (shownPercent_ >= 0)
        WriteQuietly("\n");
}

void TFileProgress::ReraiseInterrupt()
{
    if (gInterrupt != 0)
        std::raise(gInterrupt);
}

void TFileProgress::Draw(std::int64_t position, std::int64_t size)
{
    if (size < 0)
        size = knownSize_;
    if (size < 0) {
        const auto mebibytes = static_cast<int>(position >> 20);
        if (position < kProgressMinimumSize || mebibytes == shownPercent_)
            return;
        shownPercent_ = mebibytes;
        WriteQuietly("\r" + label_ + " " + std::to_string(mebibytes) + " MiB");
        return;
    }
    const int percent = size > 0 ? static_cast<int>(position * 100 / size) : 100;
    if (percent == shownPercent_)
        return;
    shownPercent_ = percent;
    const int filled = percent * kBarWidth / 100;
    WriteQuietly("\r" + label_ + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                 std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(percent) +
                 "%");
}

bool WantsProgressBar(bool quiet, const std::string& fileName)
{
    struct stat info {};
    if (quiet || ::isatty(STDERR_FILENO) != 1)
        return false;
    return fileName == "-" || (::stat(fileName.c_str(), &info) == 0 && info.st_size >= kProgressMinimumSize);
}
