/*
 * Builds the widgets that pages share and runs the dialogs that take a new password. NewPageArea
 * lays out the top of a page, while the smaller helpers make one named or placed control at a time
 * and leave its wiring to the caller. NewModernPassword asks once and passes the resulting bytes
 * to PasswordTypedAgain, so a password leaves it only after a second, equal entry.
 */
#include "window/pages/PageParts.h"

#include <QLabel>
#include <QPushButton>

#include "platform/Secret.h"
#include "window/Dialogs.h"
#include "window/TextBytes.h"
#include "window/widgets/HeaderPanel.h"
#include "window/widgets/Memo.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

// The area is written as plain numbers, so these checks stop the build when the page size or the
// margin changes alone: 883 + 2 * 10 needs a page 903 wide, and 463 + 2 * 10 one 483 high.
static_assert(kAreaWidth == TPageControl::kPageWidth - 2 * kPageMargin);
static_assert(kAreaHeight == TPageControl::kPageHeight - 2 * kPageMargin);

QWidget* NewPageArea(QWidget* page, const TPageHeader& header, const QString& passwordName, TPasswordEdit*& password)
{
    auto* area = new QWidget(page);
    area->setObjectName(page->objectName() + QStringLiteral("_area"));
    area->setGeometry(kPageMargin, kPageMargin, kAreaWidth, kAreaHeight);
    auto* panel = new THeaderPanel(area, header.title, header.text, header.picture, header.pictureSize);
    panel->setGeometry(0, 0, kAreaWidth, THeaderPanel::kHeight);

    QLabel* label = NewLabel(area, QStringLiteral("&Password:"), 0, 88);
    password = new TPasswordEdit(area);
    label->setBuddy(password);
    label->adjustSize();  // the mnemonic's marker takes no room now
    password->setObjectName(passwordName);
    password->setGeometry(64, 80, 121, 18);
    return area;
}

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

TMemo* NewMemo(const QString& name, bool readOnly)
{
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

bool PasswordTypedAgain(const QString& caption, std::string_view password, const QString& notDone, TPasswordKind kind,
                        const QString& prompt)
{
    // The kind sets both the length limit and the encoding. It must be the kind `password` was
    // made with, since the comparison below is of bytes, and the same text can have different
    // bytes under the two encodings.
    const bool legacy = kind == TPasswordKind::Legacy;
    QString again;
    const bool confirmed =
        InputQuery(caption, prompt, again, legacy ? TPasswordEdit::kMaxLength : kMaxModernPassword, true);
    // Converted and wiped before `confirmed` is looked at, so that text typed before a Cancel is
    // wiped as well.
    const TSecret repeated(legacy ? ToBytes(again) : again.toUtf8().toStdString());
    WipeText(again);
    if (!confirmed)
        return false;
    if (repeated.View() != password) {
        MessageBox(QStringLiteral("The passwords differ; ") + notDone, QStringLiteral("Error"), TMsgIcon::Stop);
        return false;
    }
    return true;
}

std::optional<TSecret> NewModernPassword(const QString& caption, const QString& prompt, const QString& again,
                                         const QString& notDone)
{
    QString typed;
    if (!InputQuery(caption, prompt, typed, kMaxModernPassword, true))
        return std::nullopt;
    TSecret password(typed.toUtf8().toStdString());
    WipeText(typed);
    // Tested before the second box because PasswordTypedAgain would accept two empty entries as
    // equal.
    if (password.Empty()) {
        ShowInformation(PasswordHint());
        return std::nullopt;
    }
    if (!PasswordTypedAgain(caption, password.View(), notDone, TPasswordKind::Modern, again))
        return std::nullopt;
    return password;
}

}  // namespace sealwick
