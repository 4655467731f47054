// "Basic Decryption": an encrypted text and the message it holds, decrypted
// again from the whole text at every change of the text, the password or the
// method.
#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace sealwick {

class TMemo;
class TPasswordEdit;
class TRadioGroup;
class TSplitter;
class TTextColumn;

class TDecryptPage : public QObject {
    Q_OBJECT
public:
    // Builds the page's controls into `area` (the page's usable area, with
    // its header and password row already there) and wires them.
    // `passwordEdit` is the page's password edit.
    TDecryptPage(QWidget* area, TPasswordEdit* passwordEdit);

    TPasswordEdit* const password;
    TMemo* encrypted = nullptr;  // "Encrypted Message:"
    TMemo* message = nullptr;  // "Decrypted Message:", read-only
    TRadioGroup* method = nullptr;
    QPushButton* load_button = nullptr;  // "Load..."
    TSplitter* splitter = nullptr;  // between the two memos
    // The column of `message`; its note shows what the last update raised.
    TTextColumn* message_column = nullptr;

    // The encrypted text decrypted into `message`. Typed keys run this
    // through GuardedInline: its error shows in the note beside the result,
    // not in a box.
    void Decrypt();
    // "Load...": a text file into `encrypted`.
    void LoadEncrypted();
};

}  // namespace sealwick
