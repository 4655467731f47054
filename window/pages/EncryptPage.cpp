// Each update works on the whole text again; nothing is carried from one run
// to the next.
#include "window/pages/EncryptPage.h"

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

TEncryptPage::TEncryptPage(QWidget* area, TPasswordEdit* passwordEdit) : QObject(area), password(passwordEdit)
{
    method = NewNamedMethodGroup(area, QStringLiteral("basic_method"));
    auto* panel =
        new TMessagePanel(area, method, QStringLiteral("&Unencrypted Message:"), QStringLiteral("Encr&ypted Message:"));
    splitter = panel->Splitter();
    splitter->setObjectName(QStringLiteral("Splitter1"));
    message = NewMemo(QStringLiteral("basic_unenc"), false);
    message->HoldSecrets();
    panel->Left()->SetMemo(message);
    encrypted = NewMemo(QStringLiteral("basic_enc"), true);
    panel->Right()->SetMemo(encrypted);
    save_button =
        NewButton(nullptr, QStringLiteral("btn_save_basic_enc_message"), QStringLiteral("&Save..."), {0, 0, 75, 25});
    panel->Right()->SetStripButton(save_button, 264);
    panel->setGeometry(0, 130, kAreaWidth, kAreaHeight - 130);

    const auto encrypt = Guarded([this] { Encrypt(); });
    connect(password, &QLineEdit::textChanged, this, encrypt);
    connect(message, &QPlainTextEdit::textChanged, this, encrypt);
    connect(method, &TRadioGroup::selectionChanged, this, encrypt);
    connect(save_button, &QPushButton::clicked, this, Guarded([this] { SaveEncrypted(); }));
}

void TEncryptPage::ShowHint(const QString& hint)
{
    if (encrypted->placeholderText() == hint)
        return;
    encrypted->setPlaceholderText(hint);
    // Qt 6.4 paints a placeholder that comes or goes only with the next
    // change of the text.
    encrypted->viewport()->update();
}

void TEncryptPage::Encrypt()
{
    const std::optional<TMethod> chosen = MethodChosenIn(*method);
    const TSecret plain(ToBytes(message->Text()));
    const TSecret key(ToBytes(password->text()));
    // Without a password the engine gives back the message itself, which
    // must not stand under "Encrypted Message:", ready to be copied and sent
    // as if it were encrypted. The memo stays empty and says why.
    if (key.Empty()) {
        ShowHint(plain.Empty() ? QString() : PasswordHint());
        encrypted->SetText(QString());
        return;
    }
    ShowHint(QString());
    const TSecret result(encrypt_text(key.View(), plain.View(), chosen));
    encrypted->SetText(FromBytes(result.View()));
}

void TEncryptPage::SaveEncrypted()
{
    // Without a password `encrypted` holds nothing worth saving, and the
    // message must not go to disk under the name of an encrypted one.
    if (password->text().isEmpty()) {
        ShowInformation(PasswordHint());
        return;
    }
    QString fileName;
    if (!PromptForFileName(fileName, kTextFilter, kTextExtension, QStringLiteral("Save encrypted message"), QString(),
                           true))
        return;
    encrypted->SaveToFile(fileName);
    ShowInformation(QString(kEncryptedMessageSaved));
}

}  // namespace sealwick
