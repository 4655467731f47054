#include "cli/Progress.h"

#include "cli/Escaped.h"
#include "cli/StdIo.h"
#include "engine/BlockStream.h"
#include "platform/Exception.h"
#include "platform/FileQueries.h"
#include "platform/Interrupts.h"
#include "platform/StandardStreams.h"

namespace sealwick {

namespace {

void StopIfInterrupted()
{
    if (Interrupted())
        throw EAbort();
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

// Draws the bar of `label` at `position` of `size` when its percentage
// differs from `shownPercent`, which it then updates.
void DrawBar(const std::string& label, std::int64_t position, std::int64_t size, int& shownPercent)
{
    const int percent = size > 0 ? static_cast<int>(position * 100 / size) : 100;
    if (percent == shownPercent)
        return;
    shownPercent = percent;
    const int filled = percent * kBarWidth / 100;
    WriteQuietly("\r" + label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                 std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " + std::to_string(percent) + "%");
}

}  // namespace

// The label names a file, shown on a terminal: escaped.
TFileProgress::TFileProgress(std::string label, bool showBar, std::int64_t knownSize)
    : label_(Escaped(label)), showBar_(showBar), knownSize_(knownSize)
{
    CatchInterrupts();
    routine_ = [this](std::int64_t position, std::int64_t size) {
        StopIfInterrupted();
        if (showBar_)
            Draw(position, size);
    };
}

TFileProgress::~TFileProgress()
{
    RestoreInterrupts();
    if (shownPercent_ >= 0)
        WriteQuietly("\n");
}

void TFileProgress::ReraiseInterrupt()
{
    EndIfInterrupted();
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
    DrawBar(label_, position, size, shownPercent_);
}

TBatchProgress::TBatchProgress(std::string verb, const std::vector<std::string>& files, bool quiet)
    : verb_(std::move(verb)), files_(files), showBar_(files.size(), false)
{
    if (!quiet && IsTerminal(TStandard::Error))
        for (std::size_t i = 0; i < files.size(); ++i)
            showBar_[i] = WantsProgressBar(quiet, files[i]);
    CatchInterrupts();
}

TBatchProgress::~TBatchProgress()
{
    RestoreInterrupts();
    EndBar();
}

TFileBatchHooks TBatchProgress::Hooks(std::function<void(std::size_t index, std::exception_ptr error)> done)
{
    TFileBatchHooks hooks;
    hooks.progress = [this](std::size_t index, std::int64_t position, std::int64_t size) {
        Step(index, position, size);
    };
    hooks.done = [this, done = std::move(done)](std::size_t index, std::exception_ptr error) {
        if (index == barFile_)
            EndBar();
        done(index, error);
    };
    return hooks;
}

// Large files, the only ones with a bar, come one at a time from one
// thread; the others may call from several threads at once and only look
// for a signal.
void TBatchProgress::Step(std::size_t index, std::int64_t position, std::int64_t size)
{
    StopIfInterrupted();
    if (!showBar_[index])
        return;
    if (index != barFile_)
        EndBar();
    barFile_ = index;
    DrawBar(verb_ + " " + Escaped(files_[index]), position, size, shownPercent_);
}

void TBatchProgress::EndBar()
{
    if (shownPercent_ >= 0)
        WriteQuietly("\n");
    shownPercent_ = -1;
}

bool WantsProgressBar(bool quiet, const std::string& fileName)
{
    TPathInfo info;
    if (quiet || !IsTerminal(TStandard::Error))
        return false;
    return fileName == "-" || (LookAtPath(fileName, true, info) && info.size >= kProgressMinimumSize);
}

}  // namespace sealwick
