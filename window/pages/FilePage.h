// "File Cryptography": locks and unlocks the file named on the page, or
// several chosen or dropped together, one after another, and converts
// locked files into age files.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "window/pages/FileQueue.h"
#include "window/pages/FileWork.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace sealwick {

class TPasswordEdit;
class TNotice;
class TRadioGroup;

class TFilePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls into `area` (the page's usable area, with
    // its header and password row already there) and wires them.
    // `passwordEdit` is the page's password edit. Files dropped anywhere on
    // the area's page are taken.
    TFilePage(QWidget* area, TPasswordEdit* passwordEdit);
    // Waits for the running file work, while the controls still exist.
    ~TFilePage() override;

    TPasswordEdit* const password;
    QLineEdit* file_name = nullptr;
    QPushButton* select_button = nullptr;  // "Select..."
    QPushButton* decrypt_button = nullptr;  // "Decrypt"
    QPushButton* encrypt_button = nullptr;  // "Encrypt"
    QPushButton* age_button = nullptr;  // "Convert to age..."
    TRadioGroup* method = nullptr;
    // How the last file work ended.
    TNotice* notice = nullptr;
    // The running file operation, if any.
    std::unique_ptr<TFileWork> work;

    // The file to work on, or several to work through one after another
    // (dropped or chosen together). Ignored while file work runs.
    void SetFileNames(const QStringList& names);

    // "Select...": files chosen in the file dialog.
    void SelectFiles();
    // "Encrypt" and "Decrypt": the file, or each file of the queue.
    void EncryptFiles();
    void DecryptFiles();
    // "Convert to age...": the locked file, or each file of the queue, into
    // a new age file beside it, to a new password typed twice.
    void ConvertFilesToAge();

private:
    // `confirm`: the page's password is new (encrypting) and is typed again.
    void RunFileOperation(TFileWork::TOperation operation, const TFileTexts& texts, bool confirm);
    void SetButtonsEnabled(bool enabled);
    void Report(const TFileTexts& texts, const QStringList& names, const TFileWork::TOutcome& outcome);

    QPointer<QWidget> focus_;
    TFileQueue queue_;
};

}  // namespace sealwick
