#include "window/pages/FileWork.h"

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include "platform/Exception.h"
#include "platform/Secret.h"
#include "window/Dispatch.h"
#include "window/ProgressBox.h"

namespace sealwick {

namespace {

constexpr int kRefreshMs = 50;

std::int64_t dialogThreshold = TFileWork::kDialogThreshold;
std::function<void(std::size_t file)> stepHook;

// The size the engine will see, or 0 when the file cannot be looked at
// (the engine then raises its own error at once).
std::int64_t SizeOf(const std::string& fileName)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(fileName, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

// What the worker and the window share. The worker writes the progress and
// the errors; the window reads them once the worker has ended (the errors)
// or at any time (the progress: bytes done of all files, the file in work).
struct TFileWork::TState {
    std::atomic<std::int64_t> position{0};
    std::atomic<std::size_t> current{0};
    std::atomic<bool> cancel{false};
    std::int64_t total = 0;
    std::vector<std::exception_ptr> errors;
    std::vector<QString> captions;
    unsigned generation = 0;
};

TFileWork::TFileWork(QWidget* window) : window_(window) {}

TFileWork::~TFileWork()
{
    Abandon();
}

void TFileWork::Start(TOperation operation, TSecret&& password, std::vector<std::string> fileNames,
                      std::optional<TMethod> method, std::vector<QString> captions, TDone done)
{
    const unsigned generation = state_ ? state_->generation + 1 : 0;
    state_ = std::make_shared<TState>();
    state_->generation = generation;
    state_->captions = std::move(captions);
    state_->captions.resize(fileNames.size());
    done_ = std::move(done);

    for (const std::string& fileName : fileNames)
        state_->total += SizeOf(fileName);
    if (state_->total > dialogThreshold && !fileNames.empty()) {
        // Not modal: the window must still take a close request, which
        // cancels the work (a modal box would have the window system's
        // close dropped). The page's own controls are disabled meanwhile.
        box_ = new TProgressBox(window_, state_->captions.front());
        connect(box_, &TProgressBox::cancelRequested, this, &TFileWork::Cancel);
        box_->show();
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &TFileWork::ShowProgress);
        timer_->start(kRefreshMs);
    }

    auto secret = std::make_unique<TSecret>(std::move(password));
    QPointer<TFileWork> self(this);
    worker_ = std::thread([state = state_, hook = stepHook, operation, secret = std::move(secret),
                           fileNames = std::move(fileNames), method, self]() mutable {
        // What each file has reported so far, to add to the bytes of all.
        std::vector<std::int64_t> reached(fileNames.size(), 0);
        TFileBatchHooks hooks;
        hooks.progress = [&state, &hook, &reached](std::size_t file, std::int64_t position, std::int64_t) {
            state->position += position - std::exchange(reached[file], position);
            state->current = file;
            if (hook)
                hook(file);
            if (state->cancel)
                throw EAbort();
        };
        hooks.done = [&state](std::size_t, std::exception_ptr error) { state->errors.push_back(error); };
        try {
            operation(secret->View(), fileNames, method, hooks);
        } catch (const EAbort&) {
            // A stop: the files begun have been reported.
        } catch (...) {
            // Before any file: the error of the first not reported.
            if (state->errors.size() < fileNames.size())
                state->errors.push_back(std::current_exception());
        }
        secret.reset();
        // Queued to the window's thread; dropped if the object is gone.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation = state->generation] {
                if (self && self->state_ && self->state_->generation == generation)
                    self->Finish(false);
            },
            Qt::QueuedConnection);
    });
}

void TFileWork::Cancel()
{
    if (state_)
        state_->cancel = true;
}

void TFileWork::Abandon()
{
    Cancel();
    Join();
    done_ = nullptr;
}

void TFileWork::Stop()
{
    if (!Busy())
        return;
    Cancel();
    Finish(true);
}

QWidget* TFileWork::ProgressBox() const
{
    return box_;
}

void TFileWork::SetDialogThreshold(std::int64_t bytes)
{
    dialogThreshold = bytes;
}

void TFileWork::SetStepHook(std::function<void(std::size_t file)> hook)
{
    stepHook = std::move(hook);
}

void TFileWork::Join()
{
    if (worker_.joinable())
        worker_.join();
    delete timer_;
    timer_ = nullptr;
    delete box_;
    box_ = nullptr;
}

void TFileWork::Finish(bool stopped)
{
    if (!Busy())
        return;
    Join();
    TOutcome outcome{std::exchange(state_->errors, {}), stopped};
    TDone done = std::exchange(done_, nullptr);
    if (done)
        Guarded([&done, &outcome] { done(outcome); })();
}

void TFileWork::ShowProgress()
{
    if (!box_ || !state_)
        return;
    box_->SetProgress(state_->position, state_->total);
    box_->SetText(state_->captions[std::min<std::size_t>(state_->current, state_->captions.size() - 1)]);
}

}  // namespace sealwick
