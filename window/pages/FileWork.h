// The file operation of "File Cryptography" on one file or on several, run
// on a thread of its own, so that the window keeps drawing and answering
// while large files are read and written. Several files go through the
// engine's batch (lock_files): small ones several at once, their outputs
// flushed and put in place together. A failure ends the work on that file
// only; the others are still done. Work on more bytes than DialogThreshold
// in all gets the progress box with Cancel, which also names the file being
// worked on; less shows nothing while it runs.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/FileBatch.h"
#include "platform/Secret.h"

class QTimer;
class QWidget;

namespace sealwick {

class TProgressBox;

class TFileWork : public QObject {
    Q_OBJECT
public:
    // lock_files, unlock_files, or a conversion bound to its target; run on
    // the work's own thread.
    using TOperation = std::function<void(std::string_view password, const std::vector<std::string>& fileNames,
                                          std::optional<TMethod> method, const TFileBatchHooks& hooks)>;
    // How the work ended.
    struct TOutcome {
        // One for each file begun, in order: none on success, else what the
        // operation raised (EAbort for a file a Cancel stopped). Files not
        // begun when a Cancel came are not begun at all; files written whole
        // before it are kept.
        std::vector<std::exception_ptr> errors;
        // Stop() ended it: the window is closing, and nothing is to be shown.
        bool stopped = false;
    };
    // Runs on the window's thread once the work has ended.
    using TDone = std::function<void(const TOutcome& outcome)>;

    // Files of more bytes than this get the progress box.
    static constexpr std::int64_t kDialogThreshold = 4 * 1024 * 1024;

    // `window` is the parent of the progress box and outlives this object.
    explicit TFileWork(QWidget* window);
    // Cancels the work and waits for it; `done` is not called.
    ~TFileWork() override;

    bool Busy() const { return worker_.joinable(); }

    // Starts `operation` on `fileNames` and returns at once; nothing may be
    // running. The password is wiped once the operation has returned.
    // `captions[i]` is the progress box's text while file i is worked on.
    void Start(TOperation operation, TSecret&& password, std::vector<std::string> fileNames,
               std::optional<TMethod> method, std::vector<QString> captions, TDone done);
    // Asks the work to stop at its next progress report; the files in work
    // then end with EAbort, leaving no output under their final names, and
    // no further file is begun.
    void Cancel();
    // Cancels, waits for the work to end and runs `done` at once with its
    // outcome, marked as stopped.
    void Stop();

    // The progress box of the running work, if it has one.
    QWidget* ProgressBox() const;

    // Test seams: the size above which the box shows (kDialogThreshold when
    // not set), and a routine run at every progress report, with the index
    // of the file in work, before the Cancel is looked at (on the threads of
    // the work, several at once for small files).
    static void SetDialogThreshold(std::int64_t bytes);
    static void SetStepHook(std::function<void(std::size_t file)> hook);

private:
    struct TState;
    void Finish(bool stopped);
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

}  // namespace sealwick
