// The controls of the four pages, at their places in each page's area.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "window/FileDrop.h"
#include "window/FormMain.h"
#include "window/widgets/HeaderPanel.h"
#include "window/widgets/Memo.h"
#include "window/widgets/MessagePanel.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

namespace sealwick {

namespace {

constexpr int kAreaWidth = TPageControl::kPageWidth - 2 * Tform_main::kPageMargin;  // 883
constexpr int kAreaHeight = TPageControl::kPageHeight - 2 * Tform_main::kPageMargin;  // 463

// No layout manages these labels, so each is sized to its text here; otherwise a long text could
// be cut off at the widget's starting size.
QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Qt turns auto-default on for buttons inside a dialog, where Enter could then press one; both
    // flags are off so that no button made here answers Enter from another control.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(geometry);
    return button;
}

TMemo* NewMemo(const QString& name, bool readOnly)
{
    // Made without a parent: the caller hands it to one side of a message panel with SetMemo.
    auto* memo = new TMemo(nullptr, readOnly);
    memo->setObjectName(name);
    return memo;
}

TRadioGroup* NewNamedMethodGroup(QWidget* parent, const QString& name)
{
    TRadioGroup* group = NewMethodGroup(parent);
    group->setObjectName(name);
    return group;
}

}  // namespace

QWidget* Tform_main::NewArea(QWidget* page)
{
    auto* area = new QWidget(page);
    // The page must already have its object name, since the area's name is built from it: "page1"
    // would give "page1_area".
    area->setObjectName(page->objectName() + QStringLiteral("_area"));
    area->setGeometry(kPageMargin, kPageMargin, kAreaWidth, kAreaHeight);
    return area;
}

// Shared by the four pages, so the password field sits at the same place on each and only its
// object name differs. The field spans x 64 to 185 and y 80 to 98 of the area.
TPasswordEdit* Tform_main::NewPasswordRow(QWidget* area, const QString& name)
{
    NewLabel(area, QStringLiteral("Password:"), 0, 88);
    auto* edit = new TPasswordEdit(area);
    edit->setObjectName(name);
    edit->setGeometry(64, 80, 121, 18);
    return edit;
}

// The method group is made before the message panel, which takes it as an argument. The memos then
// go in by side: the left one can be edited, the right one is read-only because it holds the
// result.
void Tform_main::BuildPage1()
{
    QWidget* area = areas_[0] = NewArea(page1);
    auto* header = new THeaderPanel(
        area, QStringLiteral("Basic Encryption"),
        QStringLiteral(
            "Use basic encryption to quickly encrypt a message  using a standard powerful encryption mechanism"),
        QStringLiteral("lock_closed"), {64, 64});
    header->setGeometry(0, 0, kAreaWidth, THeaderPanel::kHeight);
    basic_password = NewPasswordRow(area, QStringLiteral("basic_password"));

    basic_method = NewNamedMethodGroup(area, QStringLiteral("basic_method"));
    auto* panel = new TMessagePanel(area, basic_method, QStringLiteral("Unencrypted Message:"),
                                    QStringLiteral("Encrypted Message:"));
    Splitter1 = panel->Splitter();
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    basic_unenc = NewMemo(QStringLiteral("basic_unenc"), false);
    panel->Left()->SetMemo(basic_unenc);
    basic_enc = NewMemo(QStringLiteral("basic_enc"), true);
    panel->Right()->SetMemo(basic_enc);
    btn_save_basic_enc_message =
        NewButton(nullptr, QStringLiteral("btn_save_basic_enc_message"), QStringLiteral("Save..."), {0, 0, 75, 25});
    panel->Right()->SetStripButton(btn_save_basic_enc_message, 264);
    // From y 130 the panel fills the area down to its end: 463 - 130 leaves a height of 333.
    panel->setGeometry(0, 130, kAreaWidth, kAreaHeight - 130);
}

// Mirrors page 1 with the roles swapped: encrypted text goes in on the left, and the decrypted
// text stands read-only on the right. The strip button is therefore on the input side here, while
// page 1 has it on the output side.
void Tform_main::BuildPage2()
{
    QWidget* area = areas_[1] = NewArea(page2);
    auto* header = new THeaderPanel(
        area, QStringLiteral("Basic Decryption"),
        QStringLiteral(
            "Use basic decryption to quickly decrypt a message  using a standard powerful decryption mechanism"),
        QStringLiteral("lock_open"), {64, 64});
    header->setGeometry(0, 0, kAreaWidth, THeaderPanel::kHeight);
    basic2_password = NewPasswordRow(area, QStringLiteral("basic2_password"));

    basic2_method = NewNamedMethodGroup(area, QStringLiteral("basic2_method"));
    auto* panel = new TMessagePanel(area, basic2_method, QStringLiteral("Encrypted Message:"),
                                    QStringLiteral("Decrypted Message:"));
    Splitter2 = panel->Splitter();
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    basic2_enc = NewMemo(QStringLiteral("basic2_enc"), false);
    panel->Left()->SetMemo(basic2_enc);
    basic2_unenc = NewMemo(QStringLiteral("basic2_unenc"), true);
    panel->Right()->SetMemo(basic2_unenc);
    // The right side itself is kept, not just its memo, because the note is reached through it.
    basic2_result = panel->Right();
    basic2_result->Note()->setObjectName(QStringLiteral("basic2_error"));
    basic2_btn_load = NewButton(nullptr, QStringLiteral("basic2_btn_load"), QStringLiteral("Load..."), {0, 0, 75, 25});
    panel->Left()->SetStripButton(basic2_btn_load, 328);
    panel->setGeometry(0, 130, kAreaWidth, kAreaHeight - 130);
}

// This page has no message panel, so its method group gets a plain widget of its own. The name row
// fits the area's width of 883: the field ends at 64 + 721 = 785, and the button runs from 800 to
// 875.
void Tform_main::BuildPage3()
{
    QWidget* area = areas_[2] = NewArea(page3);
    auto* header = new THeaderPanel(area, QStringLiteral("File Cryptography"),
                                    QStringLiteral("Use this utility to encrypt or decrypt one or more files"),
                                    QStringLiteral("screen_lock"), {70, 64});
    header->setGeometry(0, 0, kAreaWidth, THeaderPanel::kHeight);
    file_password = NewPasswordRow(area, QStringLiteral("file_password"));

    NewLabel(area, QStringLiteral("Select file:"), 0, 120);
    file_name = new QLineEdit(area);
    file_name->setObjectName(QStringLiteral("file_name"));
    file_name->setGeometry(64, 112, 721, 19);
    btn_select_file =
        NewButton(area, QStringLiteral("btn_select_file"), QStringLiteral("Select..."), {800, 106, 75, 25});
    btn_file_decrypt = NewButton(area, QStringLiteral("btn_file_decrypt"), QStringLiteral("Decrypt"), {0, 168, 78, 25});
    btn_file_encrypt =
        NewButton(area, QStringLiteral("btn_file_encrypt"), QStringLiteral("Encrypt"), {90, 168, 78, 25});

    auto* lower = new QWidget(area);
    // Sized before the group is placed, because the group takes its height from here: 463 - 256 =
    // 207.
    lower->setGeometry(0, 256, kAreaWidth, kAreaHeight - 256);
    file_encryption_method = NewNamedMethodGroup(lower, QStringLiteral("file_encryption_method"));
    file_encryption_method->setGeometry(0, 0, TMessagePanel::kMethodWidth, lower->height());

    // Needs file_name to exist already. The filter belongs to page3 and watches that page from its
    // constructor on.
    auto* drop = new TFileDrop(page3, file_name, [this](const QStringList& names) { SetFileNames(names); });
    // Qt offers a drop to the widget under the mouse first, so the edit, which accepts text drops,
    // must be filtered too.
    file_name->installEventFilter(drop);
}

// Only the header and the password row are built here, both with the same helpers and places as on
// the other pages.
void Tform_main::BuildPage4()
{
    QWidget* area = areas_[3] = NewArea(page4);
    auto* header = new THeaderPanel(area, QStringLiteral("My Safe"),
                                    QStringLiteral("Use this utility to save all your passwords in one place using a "
                                                   "secure mechanism. Now you only need to remember 1 password"),
                                    QStringLiteral("key_figure"), {70, 64});
    header->setGeometry(0, 0, kAreaWidth, THeaderPanel::kHeight);
    safe_password = NewPasswordRow(area, QStringLiteral("safe_password"));
}

}  // namespace sealwick
