// One file operation of "File Cryptography" run on a thread of its own, so
// that the window keeps drawing and answering while a large file is read and
// written. A file larger than DialogThreshold gets a window-modal progress
// box with Cancel; a smaller one shows nothing while it runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class QTimer;
class QWidget;
class TProgressBox;

class TFileWork : public QObject {
    Q_OBJECT
public:
    using TOperation = void (*)(const std::string& password, const std::string& fileName, int method);
    // Runs on the window's thread once the work has ended, with what it
    // raised (none on success; EAbort after a Cancel).
    using TDone = std::function<void(std::exception_ptr error)>;

    // Files of more bytes than this get the progress box.
    static constexpr std::int64_t kDialogThreshold = 4 * 1024 * 1024;

    // `window` is the parent of the progress box and outlives this object.
    explicit TFileWork(QWidget* window);
    // Cancels the work and waits for it; `done` is not called.
    ~TFileWork() override;

    bool Busy() const { return worker_.joinable(); }

    // Starts `operation` and returns at once; nothing may be running. The
    // password is wiped once the operation has returned. `caption` is the
    // progress box's text.
    void Start(TOperation operation, std::string&& password, std::string fileName, int method, const QString& caption,
               TDone done);
    // Asks the work to stop at its next progress report; it then ends with
    // EAbort, leaving no output under the final name.
    void Cancel();
    // Cancels, waits for the work to end and runs `done` at once with its
    // outcome (EAbort unless the work was already complete).
    void Stop();

    // The progress box of the running work, if it has one.
    QWidget* ProgressBox() const;

    // Test seams: the size above which the box shows (kDialogThreshold when
    // not set), and a routine run on the worker at every progress report
    // before the Cancel is looked at.
    static void SetDialogThreshold(std::int64_t bytes);
    static void SetStepHook(std::function<void()> hook);

private:
    struct TState;
    void Finish();
    void ShowProgress();
    void Join();
    // Cancels, waits for the work to end and drops its outcome.
    void Abandon();

    QWidget* window_;
    std::shared_ptr<TState> state_;
    std::thread worker_;
    TDone done_;
    QPointer<TProgressBox> box_;
    QTimer* timer_ = nullptr;
};
