// The file name is used exactly as typed; a relative name is resolved
// against the current folder. Several files dropped or chosen together are a
// queue (TFileQueue), worked through together (lock_files). The work runs off
// the window's thread (TFileWork); the page's buttons and its file name stay
// disabled until it has ended, so no second operation can start meanwhile.
#include "window/pages/FilePage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "engine/Operations.h"
#include "platform/Messages.h"
#include "platform/Secret.h"
#include "window/Dialogs.h"
#include "window/Dispatch.h"
#include "window/FileDrop.h"
#include "window/TextBytes.h"
#include "window/pages/FileQueue.h"
#include "window/pages/FileWork.h"
#include "window/pages/PageParts.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/Notice.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

const TFileTexts kLockTexts{QStringLiteral("Encrypting "),
                            QStringLiteral(" has been locked. Original file has not been overwritten"),
                            QStringLiteral("locked"), QString(kOriginalsKept)};
const TFileTexts kAgeTexts{QStringLiteral("Converting "),
                           QStringLiteral(" has been converted into an age file. Locked file has not been removed"),
                           QStringLiteral("converted"), QStringLiteral("Locked files have not been removed")};
const TFileTexts kUnlockTexts{QStringLiteral("Decrypting "),
                              QStringLiteral(" has been unlocked. Locked file has not been removed"),
                              QStringLiteral("unlocked"), QStringLiteral("Locked files have not been removed")};

}  // namespace

TFilePage::TFilePage(QWidget* area, TPasswordEdit* passwordEdit)
    : QObject(area), password(passwordEdit), work(std::make_unique<TFileWork>(area->window()))
{
    QLabel* label = NewLabel(area, QStringLiteral("Select &file:"), 0, 120);
    file_name = new QLineEdit(area);
    label->setBuddy(file_name);
    label->adjustSize();
    file_name->setObjectName(QStringLiteral("file_name"));
    file_name->setGeometry(64, 112, 721, 19);
    select_button =
        NewButton(area, QStringLiteral("btn_select_file"), QStringLiteral("Se&lect..."), {800, 106, 75, 25});
    decrypt_button = NewButton(area, QStringLiteral("btn_file_decrypt"), QStringLiteral("&Decrypt"), {0, 168, 78, 25});
    encrypt_button = NewButton(area, QStringLiteral("btn_file_encrypt"), QStringLiteral("&Encrypt"), {90, 168, 78, 25});
    // Beside the two, where the row had room: no control moves.
    age_button =
        NewButton(area, QStringLiteral("btn_file_to_age"), QStringLiteral("Convert to &age..."), {180, 168, 120, 25});
    age_button->setToolTip(QStringLiteral("Decrypt the locked file in memory into a new age file (modern, strong "
                                          "encryption) under a new password; nothing decrypted is written"));

    auto* lower = new QWidget(area);
    lower->setGeometry(0, 256, kAreaWidth, kAreaHeight - 256);
    method = NewNamedMethodGroup(lower, QStringLiteral("file_encryption_method"));
    method->setGeometry(0, 0, TMessagePanel::kMethodWidth, lower->height());
    notice = new TNotice(area);
    notice->setObjectName(QStringLiteral("file_notice"));
    notice->setGeometry(200, 76, kAreaWidth - 200, 25);

    auto* drop =
        new TFileDrop(area->parentWidget(), file_name, [this](const QStringList& names) { SetFileNames(names); });
    file_name->installEventFilter(drop);

    connect(select_button, &QPushButton::clicked, this, Guarded([this] { SelectFiles(); }));
    connect(encrypt_button, &QPushButton::clicked, this, Guarded([this] { EncryptFiles(); }));
    connect(decrypt_button, &QPushButton::clicked, this, Guarded([this] { DecryptFiles(); }));
    connect(age_button, &QPushButton::clicked, this, Guarded([this] { ConvertFilesToAge(); }));
}

// The work first: it is waited for while the controls still exist.
TFilePage::~TFilePage()
{
    work.reset();
}

void TFilePage::SetFileNames(const QStringList& names)
{
    if (!names.isEmpty() && !work->Busy())
        queue_.Set(file_name, names);
}

// Runs `operation` on the page's file (or on each file of its queue) and,
// once it has ended, reports after the names the work was started with.
// Without a password the engine would write nothing, and the report would
// claim a file that does not exist.
void TFilePage::RunFileOperation(TFileWork::TOperation operation, const TFileTexts& texts, bool confirm)
{
    if (work->Busy())
        return;
    const std::optional<TMethod> chosen = MethodChosenIn(*method);
    const QStringList shownNames = queue_.Files(file_name);
    TSecret key(ToBytes(password->text()));
    if (key.Empty()) {
        ShowInformation(PasswordHint());
        return;
    }
    if (confirm && !PasswordTypedAgain("Encrypt", key.View(), "nothing has been encrypted"))
        return;
    std::vector<std::string> names;
    std::vector<QString> captions;
    for (qsizetype i = 0; i < shownNames.size(); ++i) {
        names.push_back(FileNameBytes(shownNames[i]));
        QString caption = texts.caption + shownNames[i];
        if (shownNames.size() > 1)
            caption += QStringLiteral(" (%1 of %2)").arg(i + 1).arg(shownNames.size());
        captions.push_back(caption);
    }
    notice->Clear();
    SetButtonsEnabled(false);
    work->Start(operation, std::move(key), std::move(names), chosen, std::move(captions),
                [this, texts, shownNames](const TFileWork::TOutcome& outcome) {
                    SetButtonsEnabled(true);
                    if (!outcome.stopped)
                        Report(texts, shownNames, outcome);
                });
}

// In the page's notice: the work may end while the user types elsewhere,
// and a box would catch the keys.
void TFilePage::Report(const TFileTexts& texts, const QStringList& names, const TFileWork::TOutcome& outcome)
{
    if (names.size() == 1) {
        // EAbort (a Cancel) has no text, and shows nothing.
        if (outcome.errors.front())
            notice->Show(EscapedErrorText(outcome.errors.front()), QCoreApplication::applicationName(), TMsgIcon::Stop);
        else
            notice->Show(names.front() + texts.done, QStringLiteral("Information"), TMsgIcon::Information);
        return;
    }
    const TQueueReport report = QueueReport(texts, names, outcome);
    if (report.stop)
        notice->Show(report.text, QCoreApplication::applicationName(), TMsgIcon::Stop, report.details);
    else
        notice->Show(report.text, QStringLiteral("Information"), TMsgIcon::Information);
}

void TFilePage::SetButtonsEnabled(bool enabled)
{
    QWidget* const controls[] = {encrypt_button, decrypt_button, age_button, select_button, file_name};
    if (!enabled) {
        // A disabled control passes the focus on; it comes back afterwards.
        focus_ = nullptr;
        for (QWidget* control : controls)
            if (control->hasFocus())
                focus_ = control;
    }
    for (QWidget* control : controls)
        control->setEnabled(enabled);
    if (enabled && focus_) {
        focus_->setFocus();
        focus_ = nullptr;
    }
}

void TFilePage::SelectFiles()
{
    QStringList fileNames;
    if (!PromptForFileNames(fileNames, QStringLiteral("Any file (*.*)|*.*"),
                            QStringLiteral("Select file to encrypt/decrypt"), QString()))
        return;
    // Shown as the system writes names, as dropped ones are.
    for (QString& fileName : fileNames)
        fileName = QDir::toNativeSeparators(fileName);
    SetFileNames(fileNames);
}

void TFilePage::EncryptFiles()
{
    RunFileOperation(&lock_files, kLockTexts, true);
}

void TFilePage::DecryptFiles()
{
    RunFileOperation(&unlock_files, kUnlockTexts, false);
}

void TFilePage::ConvertFilesToAge()
{
    if (work->Busy())
        return;
    if (password->text().isEmpty()) {
        ShowInformation(PasswordHint());
        return;
    }
    // The age file's password is new and of the modern kind: any length,
    // taken as UTF-8 (as age takes it), not through the legacy codec.
    std::optional<TSecret> passphrase = NewModernPassword(
        QStringLiteral("Convert to age"), QStringLiteral("New password for the age file (age -d asks for it):"),
        QStringLiteral("Type the new password again"), QStringLiteral("nothing has been converted"));
    if (!passphrase)
        return;
    auto target = std::make_shared<TAgeTarget>();
    target->passphrase = std::move(*passphrase);
    RunFileOperation(
        [target](std::string_view key, const std::vector<std::string>& names, std::optional<TMethod> chosen,
                 const TFileBatchHooks& hooks) { convert_files_to_age(key, names, chosen, *target, hooks); },
        kAgeTexts, false);
}

}  // namespace sealwick
