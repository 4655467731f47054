/*
 * Runs one operation on a worker thread and hands its outcome to a callback on the window's
 * thread. Start sets up a fresh shared state, which carries the progress and the cancel flag
 * across the threads; the worker stores any exception there and queues a call to Finish. Finish
 * joins the thread before it reads the error, then runs the callback. Cancelling is cooperative:
 * the flag takes effect at a progress report, so a join after it can still wait for a while.
 */
#include "window/FileWork.h"

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <system_error>

#include "engine/Swproc.h"
#include "platform/Exception.h"
#include "window/Dispatch.h"
#include "window/ProgressBox.h"
#include "window/SecretBytes.h"

namespace {

constexpr int kRefreshMs = 50;

std::int64_t dialogThreshold = TFileWork::kDialogThreshold;
std::function<void()> stepHook;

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
// the error; the window reads them once the worker has ended (the error) or
// at any time (the progress).
struct TFileWork::TState {
    std::atomic<std::int64_t> position{0};
    std::atomic<std::int64_t> size{0};
    std::atomic<bool> cancel{false};
    std::exception_ptr error;
    // Tells one run from the next, so that a late queued call can be matched to its own work.
    unsigned generation = 0;
};

TFileWork::TFileWork(QWidget* window) : window_(window) {}

TFileWork::~TFileWork()
{
    Abandon();
}

void TFileWork::Start(TOperation operation, std::string&& password, std::string fileName, int method,
                      const QString& caption, TDone done)
{
    const unsigned generation = state_ ? state_->generation + 1 : 0;
    state_ = std::make_shared<TState>();
    state_->generation = generation;
    done_ = std::move(done);

    // At the default threshold a file of exactly 4194304 bytes gets no box; one byte more does.
    if (SizeOf(fileName) > dialogThreshold) {
        box_ = new TProgressBox(window_, caption);
        connect(box_, &TProgressBox::cancelRequested, this, &TFileWork::Cancel);
        box_->open();
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &TFileWork::ShowProgress);
        timer_->start(kRefreshMs);
    }

    auto secret = std::make_unique<TSecretBytes>(std::move(password));
    QPointer<TFileWork> self(this);
    worker_ = std::thread([state = state_, hook = stepHook, operation, secret = std::move(secret),
                           fileName = std::move(fileName), method, self]() mutable {
        SwOnProgress = [&state, &hook](std::int64_t position, std::int64_t size) {
            if (hook)
                hook();
            state->position = position;
            state->size = size;
            if (state->cancel)
                throw EAbort();
        };
        try {
            operation(secret->Bytes(), fileName, method);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over in the shared state.
            state->error = std::current_exception();
        }
        SwOnProgress = nullptr;
        // The password goes before the window hears that the work has ended.
        secret.reset();
        // Queued to the window's thread; dropped if the object is gone.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation = state->generation] {
                // If Stop has already finished run 0 and Start has begun run 1, the call queued by
                // run 0 finds 1 here and does nothing.
                if (self && self->state_ && self->state_->generation == generation)
                    self->Finish();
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
    // The flag must be set before the join, or the wait would last for the whole operation.
    Cancel();
    Join();
    done_ = nullptr;
}

void TFileWork::Stop()
{
    if (!Busy())
        return;
    Cancel();
    Finish();
}

QWidget* TFileWork::ProgressBox() const
{
    return box_;
}

void TFileWork::SetDialogThreshold(std::int64_t bytes)
{
    dialogThreshold = bytes;
}

void TFileWork::SetStepHook(std::function<void()> hook)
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

void TFileWork::Finish()
{
    if (!Busy())
        return;
    Join();
    const std::exception_ptr error = std::exchange(state_->error, nullptr);
    // The callback is taken out of the member and the thread is already joined, so the callback
    // may itself Start new work.
    TDone done = std::exchange(done_, nullptr);
    if (done)
        Guarded([&done, error] { done(error); })();
}

void TFileWork::ShowProgress()
{
    if (box_ && state_)
        box_->SetProgress(state_->position, state_->size);
}
