// The handlers of "File Cryptography". The file name is used exactly as
// typed; a relative name is resolved against the current folder. Several
// files dropped or chosen together are a queue (TFileQueue), worked through
// together (lock_files). The work runs off the window's thread (TFileWork); the
// page's buttons and its file name stay disabled until it has ended, so no
// second operation can start meanwhile.
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "engine/Operations.h"
#include "platform/Messages.h"
#include "platform/Secret.h"
#include "window/Dialogs.h"
#include "window/FormMain.h"
#include "window/TextBytes.h"
#include "window/pages/FileQueue.h"
#include "window/pages/FileWork.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

const TFileTexts kLockTexts{QStringLiteral("Encrypting "),
                            QStringLiteral(" has been locked. Original file has not been overwritten"),
                            QStringLiteral("locked"), QString(kOriginalsKept)};
const TFileTexts kUnlockTexts{QStringLiteral("Decrypting "),
                              QStringLiteral(" has been unlocked. Locked file has not been removed"),
                              QStringLiteral("unlocked"), QStringLiteral("Locked files have not been removed")};

}  // namespace

void Tform_main::SetFileNames(const QStringList& names)
{
    if (!names.isEmpty() && !file_work->Busy())
        file_queue_.Set(file_name, names);
}

// Runs `operation` on the page's file (or on each file of its queue) and,
// once it has ended, reports after the names the work was started with.
// Without a password the engine would write nothing, and the report would
// claim a file that does not exist.
void Tform_main::RunFileOperation(TFileWork::TOperation operation, const TFileTexts& texts)
{
    if (file_work->Busy())
        return;
    const std::optional<TMethod> method = MethodChosenIn(*file_encryption_method);
    const QStringList shownNames = file_queue_.Files(file_name);
    TSecret password(ToBytes(file_password->text()));
    if (password.Empty()) {
        ShowInformation(PasswordHint());
        return;
    }
    std::vector<std::string> names;
    std::vector<QString> captions;
    for (qsizetype i = 0; i < shownNames.size(); ++i) {
        names.push_back(FileNameBytes(shownNames[i]));
        QString caption = texts.caption + shownNames[i];
        if (shownNames.size() > 1)
            caption += QStringLiteral(" (%1 of %2)").arg(i + 1).arg(shownNames.size());
        captions.push_back(caption);
    }
    SetFileButtonsEnabled(false);
    file_work->Start(operation, std::move(password.Str()), std::move(names), method, std::move(captions),
                     [this, texts, shownNames](const TFileWork::TOutcome& outcome) {
                         SetFileButtonsEnabled(true);
                         if (outcome.stopped)
                             return;
                         if (shownNames.size() == 1) {
                             // EAbort (a Cancel) shows nothing.
                             if (outcome.errors.front())
                                 std::rethrow_exception(outcome.errors.front());
                             ShowInformation(shownNames.front() + texts.done);
                             return;
                         }
                         const TQueueReport report = QueueReport(texts, shownNames, outcome);
                         if (report.stop)
                             MessageBox(report.text, QCoreApplication::applicationName(), TMsgIcon::Stop,
                                        report.details);
                         else if (!report.text.isEmpty())
                             ShowInformation(report.text);
                     });
}

void Tform_main::SetFileButtonsEnabled(bool enabled)
{
    QWidget* const controls[] = {btn_file_encrypt, btn_file_decrypt, btn_select_file, file_name};
    if (!enabled) {
        // A disabled control passes the focus on; it comes back afterwards.
        file_focus_ = nullptr;
        for (QWidget* control : controls)
            if (control->hasFocus())
                file_focus_ = control;
    }
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    if (enabled && file_focus_) {
        file_focus_->setFocus();
        file_focus_ = nullptr;
    }
}

void Tform_main::btn_select_fileClick()
{
    QStringList fileNames;
    if (!PromptForFileNames(fileNames, QStringLiteral("Any file (*.*)|*.*"),
                            QStringLiteral("Select file to encrypt/decrypt"), QString()))
        return;
    SetFileNames(fileNames);
}

void Tform_main::btn_file_encryptClick()
{
    RunFileOperation(&lock_files, kLockTexts);
}

void Tform_main::btn_file_decryptClick()
{
    RunFileOperation(&unlock_files, kUnlockTexts);
}

}  // namespace sealwick
