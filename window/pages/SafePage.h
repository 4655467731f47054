// The "My Safe" page below its header and password row: the buttons, the
// item list with its pop-up menu, the value memo and every handler.
//
// The open safe lives in `safe_file`; `current_safe_password` is the password
// it is encrypted under, held only while a safe is open. Every encrypted form
// the page itself makes or reads goes through safe_encrypt and safe_decrypt.
// Handlers let every error escape: a file or decryption error leaves the page
// as it was before the failing step (a value that does not decrypt is shown
// as stored) and goes on to the window's dispatch (or to a test calling the
// handler directly).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Secret.h"
#include "safe/SafeFile.h"
#include "safe/SharedSafe.h"
#include "window/Dialogs.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;
class QWidget;

namespace sealwick {

class TItemList;
class TMemo;
class TNotice;
class TRadioGroup;
class TSplitter;

class TSafePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls into `area` (the page's 883 x 463 usable
    // area inside its 10-pixel margin; the header panel and the password row
    // are already there) and wires them. `safePassword` is the page's
    // password edit.
    TSafePage(QWidget* area, QLineEdit* safePassword);
    ~TSafePage() override;

    QLineEdit* const password;

    // Asked before the window closes. Saves an open safe as "Close" does.
    // When that fails, asks whether to try again, to close without saving
    // (losing the changes since the last save) or to stay; staying raises
    // EAbort, and the window must then stay open.
    void QueryClose();

    // The open safe's changes are saved in the background once they pause
    // for `pause`, and at the latest `longest` after the first of them. For
    // tests; the defaults are 1.5 s and 5 s.
    static void SetBackgroundSaveDelays(std::chrono::milliseconds pause, std::chrono::milliseconds longest);
    // How often the page looks for changes another program made to the open
    // safe's file, which it then merges in and shows. For tests; the
    // default is 2 s.
    static void SetWatchInterval(std::chrono::milliseconds interval);
    // The open safe closes by itself, saved first, after this long without
    // input in the program (5 minutes; "close safe after minutes" in the
    // user's settings, 0 for never), and the password box is emptied. A
    // safe that cannot be saved stays open, and the notice says why. For
    // tests: a limit instead of the settings' (none: the settings again).
    static void SetIdleLimit(std::optional<std::chrono::milliseconds> limit);
    // The screen was locked: the open safe closes as after the idle time.
    void ScreenLocked();

    // "Open Safe" / "Close": opens a safe file, or saves and closes the open one.
    void OpenOrCloseSafe();
    // The safe that "Open Safe" opens instead of asking for one, named
    // beside the button (an empty name: none, the dialog asks again). Nothing
    // is read before "Open Safe" is pressed with a password; the name stays
    // after a wrong password, and goes once a safe is open on the page or
    // when no file of that name exists.
    void SetPendingSafe(const QString& fileName);
    // Offers the safe opened last (when its file is still there) as the
    // pending safe, and chooses its method; the window does this at start.
    // Every safe opened or made is remembered so, in the user's settings.
    void OfferLastSafe();
    // "New Safe": starts a new safe, or saves and closes the open one.
    void NewOrCloseSafe();
    // Selecting an item (mouse or keyboard) shows its value; one that does
    // not decrypt is shown as stored, and its error raised.
    void ShowSelectedValue();
    // An edit of the memo stores the value of the selected item.
    void StoreValue();
    // "New...": adds an item, refusing a name the safe already holds.
    void NewItem();
    // "Delete": removes the selected item once the user confirms it.
    void DeleteItem();
    // "Undo Delete" (Ctrl+Z on the list): brings back the item deleted
    // last, with its value as stored, until the safe is closed; refused
    // while an item of its name is there.
    void UndoDelete();
    // "Rename...": gives the selected item a new name, refusing one the
    // safe already holds; its value stays exactly as stored.
    void RenameItem();
    // "Copy value": the selected item's value to the clipboard, marked as a
    // secret for clipboard managers and cleared again after
    // kClipboardSeconds unless something else was copied meanwhile.
    void CopyValue();
    // "Change": re-encrypts the open safe under the password box's text.
    void ChangePassword();
    // "Export...": after a warning that the export is not encrypted, writes
    // the open safe, as it is now, as KeePass XML to a new file.
    void Export();

    // The encrypted form of a text (and back) under the method chosen in
    // `method_` and `current_safe_password`: the forms the open safe
    // stores. The text unchanged when no safe is open.
    std::string safe_encrypt(std::string_view text) const;
    std::string safe_decrypt(const std::string& text) const;

    static constexpr int kClipboardSeconds = 30;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls(QWidget* area);
    void WireControls();
    // Places the list, the splitter and the memo in contents_ for a list
    // `keysWidth` wide (0: the list is closed).
    void ArrangeContents(int keysWidth);
    void SafeDropped(const QStringList& names);

    // Runs ShowSelectedValue for a new selection. A selection cleared by the
    // user (a click below the items, a Ctrl+click) is put back: only
    // "Delete" and closing leave no item selected, so the memo's text always
    // has an item to go to.
    void KeysSelectionChanged();
    // Narrows the list to the names holding the filter's text, and selects
    // the first of them, brought to the top of the list; with nothing
    // matching, no item is selected.
    void FilterChanged();
    // Esc in the filter empties it, or with nothing in it goes back to the
    // list; Enter and Down go to the list.
    bool FilterKey(int key);
    // Selects the item in `row` (it shows its value) and brings it into view.
    void SelectRow(int row);
    // Ends the selection: nothing selected, the memo empty, taking no input.
    void Deselect();
    // The clipboard let go if it still holds the value copied last.
    void ClearCopiedValue();

    // True with a safe open; otherwise shows "No safe to work with".
    bool SafeIsOpen() const;
    // The method chosen in `method_`.
    std::optional<TMethod> ChosenMethod() const;
    int SelectedRow() const;
    static std::string NameOf(const QListWidgetItem* item);
    void AppendName(const std::string& name);

    void EnterOpenState(const QString& fileName);
    void RememberSafe(const QString& fileName);
    // The open or pending safe's name on the buttons' row after `prefix`
    // (nothing for an empty name), cut in the middle to fit, whole in the
    // tooltip.
    void ShowFileName(const QString& prefix, const QString& fileName);
    // Saves the open safe (see SaveSafe) and closes it; on failure the safe
    // stays open and nothing of the page changes.
    void CloseSafe();
    // Closes the open safe without saving it.
    void DiscardSafe();
    void ForgetPassword();
    // Empties the password box, wiping the text it held.
    void EmptyPasswordBox();
    // Puts `text` into the memo without running StoreValue. `stored`
    // is the selected item's value as the safe holds it, which an edit back
    // to `text` stores again; none while no item's value is shown.
    void ShowValue(std::string_view text, const std::optional<std::string>& stored);
    void ForgetShownValue();
    // The memo takes input only while an item is selected.
    void SetValueEditable(bool editable);

    // Saving while other programs share the file (SafePageSaving.cpp).
    void WireBackgroundSave();
    // Saves the open safe through its file's lock, merging what another
    // program changed meanwhile; the merged items are shown at once. Returns
    // false, writing nothing, when nothing needs saving.
    bool SaveSafe(std::chrono::milliseconds lockWait, TSharedSaveResult& result);
    // Says in a message box what a save merged, or where it put the copy
    // that it could not write over `path`.
    static void ReportSave(const TSharedSaveResult& result, const std::string& path, bool stillOpen);
    struct TSaveReport {
        QString text;  // empty: nothing to tell
        QString caption;
        TMsgIcon icon = TMsgIcon::Information;
    };
    static TSaveReport SaveReportOf(const TSharedSaveResult& result, const std::string& path, bool stillOpen);
    enum class TSaveState { Closed, Saved, Unsaved, Saving, Failed };
    // Beside the file's name: whether what the page shows is on disk.
    void ShowSaveState(TSaveState state, const QString& error = QString());
    void StartWatching();
    // Closing when the user is away (SafePageIdle.cpp).
    void WireIdleClose();
    void StartIdleWatch();
    void CloseIfIdle();
    void CloseUnattended(const QString& why);
    // Merges in and shows what another program changed in the file since
    // the page last read or wrote it.
    void TakeOutsideChanges();
    void ChangeMade();
    void SaveInBackground();
    void ShowItemsAfterMerge(const TSafeMergeReport& merged);

    QPushButton* change_password_button_ = nullptr;  // "Change"
    QPushButton* new_safe_button_ = nullptr;  // "New Safe" / "Close"
    QPushButton* open_button_ = nullptr;  // "Open Safe" / "Close"
    TRadioGroup* method_ = nullptr;
    QLabel* file_name_label_ = nullptr;  // the open or pending safe's name
    QLineEdit* filter_ = nullptr;  // "Find (Ctrl+F)"
    QFrame* contents_ = nullptr;  // holds the list, the splitter and the memo
    TItemList* items_ = nullptr;  // the items' names
    TSplitter* splitter_ = nullptr;
    TMemo* value_ = nullptr;  // the selected item's value
    QMenu* item_menu_ = nullptr;  // the list's pop-up menu
    // What happened on its own: a merge, a background save that failed.
    TNotice* notice_ = nullptr;
    QLabel* save_state_ = nullptr;

    QString pending_safe_;

    std::optional<TSafeFile> safe_file;
    TSecret current_safe_password;
    // The safe file as the page last read or wrote it.
    TSafeFileSeen safe_seen_;
    QTimer* save_timer_ = nullptr;
    // When the first change not yet saved was made.
    std::optional<std::chrono::steady_clock::time_point> unsaved_since_;
    bool saving_ = false;
    // Set while the list is shown again after a merge: no change of the user's.
    bool showing_merge_ = false;
    QTimer* watch_timer_ = nullptr;
    QTimer* idle_timer_ = nullptr;
    std::optional<std::chrono::milliseconds> idle_limit_;
    std::chrono::steady_clock::time_point last_input_;
    // The file's size and time when the page last looked.
    using TFileStamp = std::pair<qint64, QDateTime>;
    std::optional<TFileStamp> watched_stamp_;
    int unread_watches_ = 0;
    // A background save's error is shown once, not at every retry.
    bool background_error_shown_ = false;

    // What "Delete" removed since the safe was opened, last at the end; the
    // value in its stored, encrypted form.
    struct TDeletedItem {
        std::string name;
        std::string stored;
    };
    std::vector<TDeletedItem> deleted_;
    QAction* undo_delete_ = nullptr;

    // The item last selected; none after "Delete" and closing.
    QListWidgetItem* selected_item_ = nullptr;

    // The encrypted value behind what the memo was last given, so that an
    // edit undone back to it stores the value as it was, not the memo's
    // rendering of it (which can differ: a lone LF, a zero byte, a text that
    // does not decrypt). The memo's text is compared in its CR LF form.
    std::optional<std::string> shown_stored_;
    QString shown_text_;

    // The value last copied, while the clipboard holds it (the clipboard
    // deletes it when anything else is copied).
    QPointer<QMimeData> copied_;
    QTimer* clipboard_timer_ = nullptr;
};

}  // namespace sealwick
