// The handlers of "Basic Encryption" and "Basic Decryption". Each update
// works on the whole text again; nothing is carried from one run to the next.
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "platform/Secret.h"
#include "window/Dialogs.h"
#include "window/FormMain.h"
#include "window/TextBytes.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt");
const QString kTextExtension = QStringLiteral(".txt");

}  // namespace

void Tform_main::ShowHint(const QString& hint)
{
    if (basic_enc->placeholderText() == hint)
        return;
    basic_enc->setPlaceholderText(hint);
    // Qt 6.4 paints a placeholder that comes or goes only with the next
    // change of the text.
    basic_enc->viewport()->update();
}

void Tform_main::btn_basic_encryptClick()
{
    const std::optional<TMethod> method = MethodChosenIn(*basic_method);
    const TSecret message(ToBytes(basic_unenc->Text()));
    const TSecret password(ToBytes(basic_password->text()));
    // Without a password the engine gives back the message itself, which
    // must not stand under "Encrypted Message:", ready to be copied and sent
    // as if it were encrypted. The memo stays empty and says why.
    if (password.Empty()) {
        ShowHint(message.Empty() ? QString() : PasswordHint());
        basic_enc->SetText(QString());
        return;
    }
    ShowHint(QString());
    const TSecret encrypted(encrypt_text(password.Str(), message.Str(), method));
    basic_enc->SetText(FromBytes(encrypted.Str()));
}

// Typed keys run this through GuardedInline: its error shows in the note
// beside the result (basic2_error), not in a box.
void Tform_main::btn_basic_decryptClick()
{
    const std::optional<TMethod> method = MethodChosenIn(*basic2_method);
    const std::string encrypted = ToBytes(basic2_enc->Text());
    // Nothing to decrypt is no error: the result is simply empty.
    if (encrypted.empty()) {
        basic2_unenc->SetText(QString());
        basic2_result->SetNote(QString());
        return;
    }
    const TSecret password(ToBytes(basic2_password->text()));
    const TSecret message(decrypt_text(password.Str(), encrypted, method));
    basic2_unenc->SetText(FromBytes(message.Str()));
    basic2_result->SetNote(QString());
}

void Tform_main::btn_save_basic_enc_messageClick()
{
    // Without a password basic_enc holds the plain message: saving it would
    // put the message on disk under the name of an encrypted one.
    if (basic_password->text().isEmpty()) {
        ShowInformation(PasswordHint());
        return;
    }
    QString fileName;
    if (!PromptForFileName(fileName, kTextFilter, kTextExtension, QStringLiteral("Save encrypted message"), QString(),
                           true))
        return;
    basic_enc->SaveToFile(fileName);
    ShowInformation(QString(kEncryptedMessageSaved));
}

void Tform_main::basic2_btn_loadClick()
{
    QString fileName;
    if (!PromptForFileName(fileName, kTextFilter, kTextExtension, QStringLiteral("Load encrypted message"), QString(),
                           false))
        return;
    // A changed text runs the page 2 update at once; its error ends this
    // handler before the message below.
    basic2_enc->LoadFromFile(fileName);
    ShowInformation(QString(kEncryptedMessageLoaded));
}

}  // namespace sealwick
