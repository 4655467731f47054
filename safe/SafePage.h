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

#include <QObject>
#include <QString>

#include <optional>
#include <string>

#include "safe/SafeFile.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QWidget;
class TMemo;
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

    // Asked before the window closes. Saves an open safe as "Close" does.
    // Raises the save's error when it fails, and the window must then stay
    // open.
    void QueryClose();

    // "Open Safe" / "Close": opens a safe file, or saves and closes the open one.
    void btn_safeClick();
    // The safe that "Open Safe" opens instead of asking for one, named
    // beside the button (an empty name: none, the dialog asks again). Nothing
    // is read before "Open Safe" is pressed with a password; the name stays
    // after a wrong password, and goes once a safe is open on the page or
    // when no file of that name exists.
    void SetPendingSafe(const QString& fileName);
    // "New Safe": starts a new safe, or saves and closes the open one.
    void btn_new_safeClick();
    // Selecting an item (mouse or keyboard) shows its value; one that does
    // not decrypt is shown as stored, and its error raised.
    void safe_keysClick();
    // An edit of the memo stores the value of the selected item.
    void safe_valueChange();
    // "New...": adds an item, refusing a name the safe already holds.
    void Newsafeitem1Click();
    // "Delete": removes the selected item.
    void Removesafeitem1Click();
    // "Change": re-encrypts the open safe under the password box's text.
    void btn_change_safe_passwordClick();

    // The encrypted form of a text (and back) under the method chosen in
    // `safe_method` and `current_safe_password`: the forms the open safe
    // stores. The text unchanged when no safe is open.
    std::string safe_encrypt(const std::string& text) const;
    std::string safe_decrypt(const std::string& text) const;

private:
    void BuildControls(QWidget* area);
    void WireControls();
    // Places the list, the splitter and the memo in Panel17 for a list
    // `keysWidth` wide (0: the list is closed).
    void ArrangeContents(int keysWidth);

    // Runs safe_keysClick for a new selection. A selection cleared by the
    // user (a click below the items, a Ctrl+click) is put back: only
    // "Delete" and closing leave no item selected, so the memo's text always
    // has an item to go to.
    void KeysSelectionChanged();

    int MethodIndex() const;
    int SelectedRow() const;
    static std::string NameOf(const QListWidgetItem* item);
    void AppendName(const std::string& name);

    void EnterOpenState();
    void CloseSafe();
    void ForgetPassword();
    // Puts `text` into the memo without running safe_valueChange. `stored`
    // is the selected item's value as the safe holds it, which an edit back
    // to `text` stores again; none while no item's value is shown.
    void ShowValue(const std::string& text, const std::optional<std::string>& stored);
    void ForgetShownValue();

    QLineEdit* safe_password;
    QPushButton* btn_change_safe_password = nullptr;
    QPushButton* btn_new_safe = nullptr;
    QPushButton* btn_safe = nullptr;
    TRadioGroup* safe_method = nullptr;
    QFrame* Panel17 = nullptr;
    QListWidget* safe_keys = nullptr;
    TSplitter* Splitter3 = nullptr;
    TMemo* safe_value = nullptr;
    QMenu* safe_menu = nullptr;

    // Made by the first SetPendingSafe.
    QLabel* safe_pending = nullptr;
    QString pending_safe_;

    std::optional<TSafeFile> safe_file;
    std::string current_safe_password;

    // The item last selected; none after "Delete" and closing.
    QListWidgetItem* selected_item_ = nullptr;

    // The encrypted value behind what the memo was last given, so that an
    // edit undone back to it stores the value as it was, not the memo's
    // rendering of it (which can differ: a lone LF, a zero byte, a text that
    // does not decrypt). The memo's text is compared in its CR LF form.
    std::optional<std::string> shown_stored_;
    QString shown_text_;
};
