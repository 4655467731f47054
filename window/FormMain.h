// The main window: a fixed-size window whose whole client area is the page
// control with "Basic Encryption", "Basic Decryption", "File Cryptography"
// and "My Safe". It owns every control, and the handlers of the first three
// pages read their inputs from the controls at the moment they run.
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "window/pages/FileQueue.h"
#include "window/pages/FileWork.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace sealwick {

class TMemo;
class TPageControl;
class TPasswordEdit;
class TRadioGroup;
class TSafePage;
class TSplitter;
class TTextColumn;

class Tform_main : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 930;
    static constexpr int kClientHeight = 491;
    // Every page keeps this margin, leaving an area of 883 x 463.
    static constexpr int kPageMargin = 10;

    explicit Tform_main(QWidget* parent = nullptr);
    ~Tform_main() override;

    // The controls, named as the handlers know them.
    TPageControl* pages;
    QWidget* page1;
    QWidget* page2;
    QWidget* page3;
    QWidget* page4;

    TPasswordEdit* basic_password;
    TMemo* basic_unenc;
    TMemo* basic_enc;
    TRadioGroup* basic_method;
    QPushButton* btn_save_basic_enc_message;
    TSplitter* Splitter1;

    TPasswordEdit* basic2_password;
    TMemo* basic2_enc;
    TMemo* basic2_unenc;
    TRadioGroup* basic2_method;
    QPushButton* basic2_btn_load;
    TSplitter* Splitter2;
    // The column of basic2_unenc; its note (basic2_error) shows what the
    // last update raised.
    TTextColumn* basic2_result;

    TPasswordEdit* file_password;
    QLineEdit* file_name;
    QPushButton* btn_select_file;
    QPushButton* btn_file_decrypt;
    QPushButton* btn_file_encrypt;
    TRadioGroup* file_encryption_method;
    // The running file operation of page 3, if any.
    std::unique_ptr<TFileWork> file_work;

    TPasswordEdit* safe_password;
    TSafePage* safe_page;

    // The page's usable area inside its margin (page 1 to 4: 0 to 3).
    QWidget* Area(int page) const;

    // Page 3: the file to work on, or several to work through one after
    // another (dropped or chosen together). Ignored while file work runs.
    void SetFileNames(const QStringList& names);

public slots:
    // Page 1: the message encrypted into basic_enc.
    void btn_basic_encryptClick();
    // Page 2: the encrypted text decrypted into basic2_unenc.
    void btn_basic_decryptClick();
    // Page 1 "Save...": the encrypted message into a text file.
    void btn_save_basic_enc_messageClick();
    // Page 2 "Load...": a text file into basic2_enc.
    void basic2_btn_loadClick();
    // Page 3.
    void btn_select_fileClick();
    void btn_file_encryptClick();
    void btn_file_decryptClick();

protected:
    // The safe page is asked first; the window stays open (and the file
    // work goes on) when the open safe cannot be saved and the user chooses
    // to stay. Then a running file operation is cancelled and waited for.
    void closeEvent(QCloseEvent* event) override;
    // Enter (also on the keypad) on a focused push button presses it, as
    // Space does. No button is a default button: Enter anywhere else (a
    // password edit, the file name) presses none, and a memo keeps Enter
    // as a new line.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* NewArea(QWidget* page);
    TPasswordEdit* NewPasswordRow(QWidget* area, const QString& name);
    void BuildPage1();
    void BuildPage2();
    void BuildPage3();
    void BuildPage4();
    // Runs `handler` on `signal`, its errors going to the error box.
    template <class Sender, class Signal>
    void Wire(Sender* sender, Signal signal, void (Tform_main::*handler)());
    // The same for a control typed into: the error goes to basic2_error.
    template <class Sender, class Signal>
    void WireInline(Sender* sender, Signal signal, void (Tform_main::*handler)());
    void WireEvents();
    void SetFocusOrder();
    // Page 1: the grey text in the empty basic_enc (none: empty).
    void ShowHint(const QString& hint);
    void RunFileOperation(TFileWork::TOperation operation, const TFileTexts& texts);
    void SetFileButtonsEnabled(bool enabled);
    void PlaceOnDesktop();

    QWidget* areas_[4] = {};
    QPointer<QWidget> file_focus_;
    TFileQueue file_queue_;
};

}  // namespace sealwick
