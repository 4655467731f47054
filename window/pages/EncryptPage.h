// "Basic Encryption": a message and its encrypted text, made again from the
// whole message at every change of the message, the password or the method.
#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace sealwick {

class TMemo;
class TPasswordEdit;
class TRadioGroup;
class TSplitter;

class TEncryptPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls into `area` (the page's usable area, with
    // its header and password row already there) and wires them.
    // `passwordEdit` is the page's password edit.
    TEncryptPage(QWidget* area, TPasswordEdit* passwordEdit);

    TPasswordEdit* const password;
    TMemo* message = nullptr;  // "Unencrypted Message:"
    TMemo* encrypted = nullptr;  // "Encrypted Message:", read-only
    TRadioGroup* method = nullptr;
    QPushButton* save_button = nullptr;  // "Save..."
    TSplitter* splitter = nullptr;  // between the two memos

    // The message encrypted into `encrypted`.
    void Encrypt();
    // "Save...": the encrypted message into a text file.
    void SaveEncrypted();

private:
    // The grey text in the empty `encrypted` (none: empty).
    void ShowHint(const QString& hint);
};

}  // namespace sealwick
