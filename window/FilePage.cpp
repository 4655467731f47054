// The handlers of "File Cryptography". The file name is used exactly as
// typed; a relative name is resolved against the current folder. The work
// runs off the window's thread (TFileWork); the page's buttons stay disabled
// until it has ended, so no second operation can start meanwhile.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "engine/Operations.h"
#include "window/Dialogs.h"
#include "window/FileWork.h"
#include "window/FormMain.h"
#include "window/PasswordEdit.h"
#include "window/RadioGroup.h"
#include "window/SecretBytes.h"
#include "window/TextBytes.h"

// Runs `operation` on the page's file and, once it has ended, reports `done`
// after the name the work was started with. Without a password the engine
// would write nothing, and the report would claim a file that does not exist.
void Tform_main::RunFileOperation(TFileWork::TOperation operation, const QString& caption, const QString& done)
{
    if (file_work->Busy())
        return;
    const int method = file_encryption_method->ItemIndex();
    const QString shownName = file_name->text();
    std::string name = FileNameBytes(shownName);
    TSecretBytes password(ToBytes(file_password->text()));
    if (password.Empty()) {
        ShowInformation(PasswordHint());
        return;
    }
    SetFileButtonsEnabled(false);
    file_work->Start(operation, std::move(password.Buffer()), std::move(name), method, caption + shownName,
                     [this, message = shownName + done](std::exception_ptr error) {
                         SetFileButtonsEnabled(true);
                         if (error)
                             std::rethrow_exception(error);
                         ShowInformation(message);
                     });
}

void Tform_main::SetFileButtonsEnabled(bool enabled)
{
    QPushButton* const buttons[] = {btn_file_encrypt, btn_file_decrypt, btn_select_file};
    if (!enabled) {
        // A disabled button passes the focus on; it comes back afterwards.
        file_focus_ = nullptr;
        for (QPushButton* button : buttons)
            if (button->hasFocus())
                file_focus_ = button;
    }
    for (QPushButton* button : buttons)
        button->setEnabled(enabled);
    if (enabled && file_focus_) {
        file_focus_->setFocus();
        file_focus_ = nullptr;
    }
}

void Tform_main::btn_select_fileClick()
{
    QString fileName;
    if (!PromptForFileName(fileName, QStringLiteral("Any file (*.*)|*.*"), QString(),
                           QStringLiteral("Select file to encrypt/decrypt"), QString(), false))
        return;
    file_name->setText(fileName);
}

void Tform_main::btn_file_encryptClick()
{
    RunFileOperation(&lock_file, QStringLiteral("Encrypting "),
                     QStringLiteral(" has been locked. Original file has not been overwritten"));
}

void Tform_main::btn_file_decryptClick()
{
    RunFileOperation(&unlock_file, QStringLiteral("Decrypting "),
                     QStringLiteral(" has been unlocked. Locked file has not been removed"));
}
