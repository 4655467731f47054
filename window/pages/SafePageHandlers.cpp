// The page's handlers: opening, creating and closing a safe, its items and
// its password.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>

#include "engine/Operations.h"
#include "engine/TextCodec.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/ScopeExit.h"
#include "platform/Secret.h"
#include "platform/Wipe.h"
#include "safe/LegacyCheck.h"
#include "safe/SafeShape.h"
#include "safe/UserSettings.h"
#include "window/Dialogs.h"
#include "window/ErrorBox.h"
#include "window/TextBytes.h"
#include "window/pages/PageParts.h"
#include "window/pages/SafePage.h"
#include "window/widgets/ItemList.h"
#include "window/widgets/Memo.h"
#include "window/widgets/Notice.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

const QString kFilter = "Safe contents (*.sfe)|*.sfe";
const QString kDefaultExt = ".sfe";
const QString kDialogTitle = "Load a safe file";

// A tooltip that shows `text` literally, also when it looks like markup.
QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return "<p style='white-space:pre'>" + text.toHtmlEscaped() + "</p>";
}

void ShowNoSafe()
{
    MessageBox(kNoSafeToWorkWith, "Error", TMsgIcon::Stop);
}

// Asks whether the check phrase of a safe of the earlier program reads as
// plain words; Cancel is the default.
bool ConfirmCheckPhrase(const std::string& phrase)
{
    const QString text = "This safe was made by the earlier program. Under this password and method its check "
                         "phrase reads:\n\n    " +
                         QString::fromLatin1(phrase) +
                         "\n\nIf that reads as plain words, the password is right: open the safe, and Sealwick "
                         "keeps the phrase to tell right passwords from wrong ones from then on.";
    return AskQuestion(text, "Open Safe", {"Open", "Cancel"}, 1) == 0;
}

void ShowNameTaken()
{
    MessageBox("An item with this name already exists", "Error", TMsgIcon::Stop);
}

}  // namespace

void TSafePage::OpenOrCloseSafe()
{
    if (safe_file) {
        CloseSafe();
        return;
    }
    const TSecret typed(ToBytes(password->text()));
    if (typed.Empty()) {
        MessageBox(kPleaseProvideThePassword, "Information", TMsgIcon::Information);
        return;
    }
    current_safe_password = TSecret::Copy(typed.View());
    // The password is kept only while its safe is open.
    const TScopeExit forget([this] {
        if (!safe_file)
            ForgetPassword();
    });

    QString fileName = pending_safe_;
    if (fileName.isEmpty() && !PromptForFileName(fileName, kFilter, kDefaultExt, kDialogTitle, QString(), false))
        return;

    // Opened into a local first: a safe that fails in any way is never the page's.
    std::optional<TSafeFile> opened;
    TSafeFileSeen seen;
    const std::string path = FileNameBytes(fileName);
    TCheckTexts found;
    TSafeFile::OpenResult result =
        OpenShared(path, ChosenMethod(), current_safe_password.View(), opened, seen, std::nullopt, &found);
    if (result == TSafeFile::OpenResult::UnconfirmedCheck) {
        // A safe of the earlier program (the settings are read only for one):
        // it opens under the check texts confirmed once. The first one asks,
        // since only the user can tell its phrase from a near key's view of
        // it; nothing opens until then.
        TUserSettings settings;
        std::optional<TCheckTexts> confirmed = ConfirmedLegacyCheck(settings);
        if (!confirmed) {
            if (!ConfirmCheckPhrase(found.phrase))
                return;
            ConfirmLegacyCheck(settings, found);
            confirmed = found;
        }
        result = OpenShared(path, ChosenMethod(), current_safe_password.View(), opened, seen, confirmed);
    }
    switch (result) {
    case TSafeFile::OpenResult::CouldNotOpen:
        // The name goes only when there is no such file, so that the next
        // press asks for another.
        if (!QFileInfo::exists(fileName))
            SetPendingSafe(QString());
        MessageBox(QString(kCouldNotOpenSafe) + QLatin1Char('\n') + kCheckPasswordAndMethod, "Information",
                   TMsgIcon::Information);
        return;
    case TSafeFile::OpenResult::InvalidPassword:
    case TSafeFile::OpenResult::UnconfirmedCheck:
        MessageBox(kInvalidPasswordForThisSafe, "Error", TMsgIcon::Stop);
        return;
    case TSafeFile::OpenResult::Opened:
        break;
    }
    safe_file = std::move(opened);
    safe_seen_ = std::move(seen);
    for (const std::string& name : safe_file->Names())
        AppendName(name);
    EnterOpenState(fileName);
}

void TSafePage::SetPendingSafe(const QString& fileName)
{
    pending_safe_ = fileName;
    if (!safe_file)
        ShowFileName(QString(), fileName);
}

void TSafePage::ShowFileName(const QString& prefix, const QString& fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    file_name_label_->setText(shown.isEmpty() ? QString()
                                              : file_name_label_->fontMetrics().elidedText(
                                                    prefix + shown, Qt::ElideMiddle, file_name_label_->width()));
    file_name_label_->setToolTip(PlainToolTip(shown));
}

void TSafePage::NewOrCloseSafe()
{
    const TSecret typed(ToBytes(password->text()));
    if (typed.Empty()) {
        MessageBox(kPleaseProvideAPassword, "Information", TMsgIcon::Information);
        return;
    }
    if (safe_file) {
        // Closed under the password it was opened with: a failed save leaves
        // it open and still readable.
        CloseSafe();
        return;
    }
    current_safe_password = TSecret::Copy(typed.View());
    const TScopeExit forget([this] {
        if (!safe_file)
            ForgetPassword();
    });

    QString fileName;
    if (!PromptForFileName(fileName, kFilter, kDefaultExt, kDialogTitle, QString(), true))
        return;
    if (!PasswordTypedAgain("New Safe", typed.View(), "no safe has been made"))
        return;
    const std::string path = FileNameBytes(fileName);
    // The file the new safe is to replace, when it is there: the dialog's
    // question does not say that it holds a safe. Its bytes are what the
    // new safe's save may replace without merging.
    TSafeFileSeen seen = ReadShared(path);
    if (const auto items = seen ? SafeItemCount(*seen) : std::nullopt) {
        const QString count = *items == 0   ? QString("no items")
                              : *items == 1 ? QString("1 item")
                                            : QString("%1 items").arg(*items);
        const QString text = QString("%1 holds a safe with %2; a new, empty safe will replace it.")
                                 .arg(QDir::toNativeSeparators(fileName), count);
        if (AskQuestion(text, "New Safe", {"Replace", "Cancel"}, 1) != 0)
            return;
    }
    safe_file = TSafeFile::Create(path, ChosenMethod(), current_safe_password.View());
    safe_seen_ = std::move(seen);
    EnterOpenState(fileName);
}

void TSafePage::ShowSelectedValue()
{
    const int row = SelectedRow();
    if (!safe_file || row < 0)
        return;
    QListWidgetItem* item = items_->item(row);
    selected_item_ = item;
    items_->setToolTip(PlainToolTip(item->text()));
    // Emptied first, so that a failure below never leaves another item's
    // value in the memo under this item's name.
    ShowValue(std::string(), std::nullopt);
    SetValueEditable(true);
    const std::string stored = safe_file->StoredValue(NameOf(item));
    const TSecret value([&] {
        try {
            return safe_decrypt(stored);
        } catch (...) {
            // The user sees what is there; it stays stored as it was.
            ShowValue(stored, stored);
            throw;
        }
    }());
    ShowValue(value.View(), stored);
}

void TSafePage::StoreValue()
{
    const int row = SelectedRow();
    if (!safe_file || row < 0)
        return;
    const std::string name = NameOf(items_->item(row));
    const QString text = value_->Text();
    if (shown_stored_ && text == shown_text_) {
        // Edited back to what was shown: the value as it was stored.
        safe_file->StoreEncrypted(name, *shown_stored_);
        return;
    }
    const TSecret value(ToBytes(text));
    safe_file->StoreEncrypted(name, safe_encrypt(value.View()));
}

void TSafePage::NewItem()
{
    if (!safe_file) {
        ShowNoSafe();
        return;
    }
    QString name;
    if (!InputQuery("Item name", "Enter the name of the item", name, 255))
        return;
    const std::string bytes = ToBytes(name);
    if (!safe_file->Add(bytes)) {
        ShowNameTaken();
        return;
    }
    AppendName(bytes);
    // Selected at once, so that what is typed next goes to it.
    if (!items_->Passes(FromBytes(bytes)))
        filter_->clear();
    SelectRow(items_->count() - 1);
    value_->setFocus(Qt::OtherFocusReason);
}

void TSafePage::DeleteItem()
{
    if (!safe_file) {
        ShowNoSafe();
        return;
    }
    const int row = SelectedRow();
    if (row < 0)
        return;
    QListWidgetItem* item = items_->item(row);
    if (AskQuestion("Delete the item \"" + item->text() + "\"?", "Delete", {"Delete", "Cancel"}, 1) != 0)
        return;
    const std::string name = NameOf(item);
    deleted_.push_back({name, safe_file->StoredValue(name)});
    safe_file->Remove(name);
    Deselect();
    {
        const QSignalBlocker blocker(items_);
        delete items_->takeItem(row);
    }
    undo_delete_->setEnabled(true);
    notice_->Show("Deleted \"" + FromBytes(name) + "\". Ctrl+Z on the list brings it back until the safe is closed.",
                  "Information", TMsgIcon::Information);
}

void TSafePage::UndoDelete()
{
    if (!safe_file || deleted_.empty())
        return;
    const TDeletedItem last = deleted_.back();
    if (safe_file->Contains(last.name)) {
        ShowNameTaken();
        return;
    }
    if (last.stored.empty())
        safe_file->Add(last.name);
    else
        safe_file->StoreEncrypted(last.name, last.stored);
    deleted_.pop_back();
    undo_delete_->setEnabled(!deleted_.empty());
    AppendName(last.name);
    if (!items_->Passes(FromBytes(last.name)))
        filter_->clear();
    SelectRow(items_->count() - 1);
    notice_->Show("\"" + FromBytes(last.name) + "\" is back.", "Information", TMsgIcon::Information);
}

void TSafePage::RenameItem()
{
    if (!SafeIsOpen())
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    QListWidgetItem* item = items_->item(row);
    QString name = item->text();
    if (!InputQuery("Item name", "Enter the new name of the item", name, 255) || name == item->text())
        return;
    const std::string oldName = NameOf(item);
    const std::string newName = ToBytes(name);
    // The value moves as it is stored, never decrypted and encrypted again.
    // Read first: an item whose value the file lacks raises here, before
    // anything has changed.
    const std::string stored = safe_file->StoredValue(oldName);
    if (!safe_file->Add(newName)) {
        ShowNameTaken();
        return;
    }
    safe_file->StoreEncrypted(newName, stored);
    safe_file->Remove(oldName);
    // The new section comes last in the file, and so does the name.
    Deselect();
    {
        const QSignalBlocker blocker(items_);
        delete items_->takeItem(row);
    }
    AppendName(newName);
    if (!items_->Passes(FromBytes(newName)))
        filter_->clear();
    SelectRow(items_->count() - 1);
}

void TSafePage::ChangePassword()
{
    if (!safe_file) {
        ShowNoSafe();
        return;
    }
    const TSecret typed(ToBytes(password->text()));
    if (typed.Empty()) {
        MessageBox(kPleaseProvideAPassword, "Information", TMsgIcon::Information);
        return;
    }
    if (!PasswordTypedAgain("Change", typed.View(), "the safe password has not been changed"))
        return;
    safe_file->ChangePassword(typed.View());
    current_safe_password = TSecret::Copy(typed.View());
    MessageBox(kSafePasswordChanged, "Information", TMsgIcon::Information);
}

void TSafePage::QueryClose()
{
    while (safe_file) {
        try {
            CloseSafe();
            return;
        } catch (const Exception& error) {
            // Not for the error box alone: without a way out, a safe that
            // cannot be saved (its folder gone, say) would hold the window
            // open for good.
            const QString text = ErrorBoxText(QString::fromStdString(error.Message())) +
                                 "\n\nThe safe could not be saved. If you close without saving, the changes made "
                                 "since it was last saved are lost.";
            switch (AskQuestion(text, "Sealwick", {"Try Again", "Close Without Saving", "Cancel"}, 0)) {
            case 0:
                break;
            case 1:
                DiscardSafe();
                return;
            default:
                throw EAbort();
            }
        }
    }
}

std::string TSafePage::safe_encrypt(std::string_view text) const
{
    return encrypt_text(current_safe_password.View(), text, ChosenMethod());
}

std::string TSafePage::safe_decrypt(const std::string& text) const
{
    return decrypt_text(current_safe_password.View(), text, ChosenMethod());
}

bool TSafePage::SafeIsOpen() const
{
    if (!safe_file)
        ShowNoSafe();
    return safe_file.has_value();
}

int TSafePage::SelectedRow() const
{
    const auto selected = items_->selectedItems();
    return selected.isEmpty() ? -1 : items_->row(selected.first());
}

std::string TSafePage::NameOf(const QListWidgetItem* item)
{
    // The name's own bytes: its shown text need not give them back.
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

void TSafePage::AppendName(const std::string& name)
{
    auto* item = new QListWidgetItem(FromBytes(name));
    item->setData(Qt::UserRole, QByteArray::fromStdString(name));
    const QSignalBlocker blocker(items_);
    items_->addItem(item);
}

void TSafePage::EnterOpenState(const QString& fileName)
{
    pending_safe_.clear();
    open_button_->setText("&Close");
    method_->setEnabled(false);
    ShowFileName("Safe file: ", fileName);
    filter_->setEnabled(true);
    SetValueEditable(false);
    notice_->Clear();
    ShowSaveState(TSaveState::Saved);
    StartWatching();
    StartIdleWatch();
    RememberSafe(fileName);
}

void TSafePage::CloseSafe()
{
    const std::string path = safe_file->Path();
    TSharedSaveResult saved;
    const bool wrote = SaveSafe(TFileLock::kDefaultTimeout, saved);  // on failure nothing below runs
    DiscardSafe();
    if (wrote)
        ReportSave(saved, path, false);
}

void TSafePage::DiscardSafe()
{
    safe_file.reset();
    safe_seen_.reset();
    unsaved_since_.reset();
    background_error_shown_ = false;
    save_timer_->stop();
    watch_timer_->stop();
    idle_timer_->stop();
    ShowSaveState(TSaveState::Closed);
    deleted_.clear();
    undo_delete_->setEnabled(false);
    ForgetPassword();
    EmptyPasswordBox();
    ClearCopiedValue();
    open_button_->setText("&Open");
    method_->setEnabled(true);
    ShowFileName(QString(), QString());
    Deselect();
    {
        const QSignalBlocker blocker(items_);
        items_->clear();
        items_->Filter(QString());
    }
    {
        const QSignalBlocker blocker(filter_);
        filter_->clear();
        filter_->setEnabled(false);
    }
}

void TSafePage::SelectRow(int row)
{
    {
        const QSignalBlocker blocker(items_);
        items_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    items_->scrollToItem(items_->item(row));
    ShowSelectedValue();
}

void TSafePage::Deselect()
{
    selected_item_ = nullptr;
    {
        const QSignalBlocker blocker(items_);
        items_->clearSelection();
        items_->setCurrentRow(-1);
        items_->setToolTip(QString());
    }
    ShowValue(std::string(), std::nullopt);
    SetValueEditable(false);
}

void TSafePage::SetValueEditable(bool editable)
{
    value_->setReadOnly(!editable);
    value_->setPlaceholderText(editable || !safe_file ? QString() : "Select an item to see or change its value");
    // Qt 6.4 paints a placeholder that comes or goes only with the next
    // change of the text.
    value_->viewport()->update();
}

void TSafePage::ForgetPassword()
{
    current_safe_password.Wipe();
}

void TSafePage::EmptyPasswordBox()
{
    QString typed = password->text();
    WipeSharedText(typed);
    password->clear();
}

void TSafePage::ShowValue(std::string_view text, const std::optional<std::string>& stored)
{
    ForgetShownValue();
    {
        const QSignalBlocker blocker(value_);
        value_->SetText(FromBytes(text));
    }
    if (stored) {
        shown_stored_ = *stored;
        shown_text_ = value_->Text();
    }
}

void TSafePage::ForgetShownValue()
{
    shown_stored_.reset();
    shown_text_.clear();
}

}  // namespace sealwick
