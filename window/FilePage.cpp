// The handlers of "File Cryptography". The file name is used exactly as
// typed; a relative name is resolved against the current folder.
#include <QLineEdit>

#include "engine/Operations.h"
#include "window/Dialogs.h"
#include "window/FormMain.h"
#include "window/PasswordEdit.h"
#include "window/RadioGroup.h"
#include "window/SecretBytes.h"
#include "window/TextBytes.h"

namespace {

using TFileOperation = void (*)(const std::string& password, const std::string& fileName, int method);

// Runs `operation` on the page's file and reports `done` after the name.
// Without a password the engine would write nothing, and the report would
// claim a file that does not exist.
void RunFileOperation(const QLineEdit* fileName, const QLineEdit* passwordEdit, int method, TFileOperation operation,
                      const QString& done)
{
    const std::string name = FileNameBytes(fileName->text());
    const TSecretBytes password(ToBytes(passwordEdit->text()));
    if (password.Empty()) {
        ShowInformation(QStringLiteral("Please provide a password"));
        return;
    }
    operation(password.Bytes(), name, method);
    ShowInformation(fileName->text() + done);
}

}  // namespace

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
    RunFileOperation(file_name, file_password, file_encryption_method->ItemIndex(), &lock_file,
                     QStringLiteral(" has been locked. Original file has not been overwritten"));
}

void Tform_main::btn_file_decryptClick()
{
    RunFileOperation(file_name, file_password, file_encryption_method->ItemIndex(), &unlock_file,
                     QStringLiteral(" has been unlocked. Locked file has not been removed"));
}
