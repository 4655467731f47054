// Each update works on the whole text again; nothing is carried from one run
// to the next.
#include "window/pages/DecryptPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/Operations.h"
#include "platform/Messages.h"
#include "platform/Secret.h"
#include "window/Dialogs.h"
#include "window/Dispatch.h"
#include "window/TextBytes.h"
#include "window/pages/PageParts.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

namespace sealwick {

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt");
const QString kTextExtension = QStringLiteral(".txt");

}  // namespace

TDecryptPage::TDecryptPage(QWidget* area, TPasswordEdit* passwordEdit) : QObject(area), password(passwordEdit)
{
    method = NewNamedMethodGroup(area, QStringLiteral("basic2_method"));
    auto* panel =
        new TMessagePanel(area, method, QStringLiteral("&Encrypted Message:"), QStringLiteral("&Decrypted Message:"));
    splitter = panel->Splitter();
    splitter->setObjectName(QStringLiteral("Splitter2"));
    encrypted = NewMemo(QStringLiteral("basic2_enc"), false);
    panel->Left()->SetMemo(encrypted);
    message = NewMemo(QStringLiteral("basic2_unenc"), true);
    message->HoldSecrets();
    panel->Right()->SetMemo(message);
    message_column = panel->Right();
    message_column->Note()->setObjectName(QStringLiteral("basic2_error"));
    load_button = NewButton(nullptr, QStringLiteral("basic2_btn_load"), QStringLiteral("&Load..."), {0, 0, 75, 25});
    panel->Left()->SetStripButton(load_button, 328);
    panel->setGeometry(0, 130, kAreaWidth, kAreaHeight - 130);

    // The user is typing: an error goes to the note, not into a box.
    const auto decrypt =
        GuardedInline([this] { Decrypt(); }, [this](const QString& text) { message_column->SetNote(text); });
    connect(password, &QLineEdit::textChanged, this, decrypt);
    connect(encrypted, &QPlainTextEdit::textChanged, this, decrypt);
    connect(method, &TRadioGroup::selectionChanged, this, decrypt);
    connect(load_button, &QPushButton::clicked, this, Guarded([this] { LoadEncrypted(); }));
}

void TDecryptPage::Decrypt()
{
    const std::optional<TMethod> chosen = MethodChosenIn(*method);
    const std::string text = ToBytes(encrypted->Text());
    // Nothing to decrypt is no error: the result is simply empty.
    if (text.empty()) {
        message->SetText(QString());
        message_column->SetNote(QString());
        return;
    }
    const TSecret key(ToBytes(password->text()));
    const TSecret result(decrypt_text(key.View(), text, chosen));
    message->SetText(FromBytes(result.View()));
    message_column->SetNote(QString());
}

void TDecryptPage::LoadEncrypted()
{
    QString fileName;
    if (!PromptForFileName(fileName, kTextFilter, kTextExtension, QStringLiteral("Load encrypted message"), QString(),
                           false))
        return;
    // A changed text runs Decrypt at once; its error ends this handler
    // before the message below.
    encrypted->LoadFromFile(fileName);
    ShowInformation(QString(kEncryptedMessageLoaded));
}

}  // namespace sealwick
