// The pieces every page is built from: its usable area, the header and the
// "Password:" row that each page starts with, and the labelled controls.
#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "platform/Secret.h"

class QLabel;
class QPushButton;
class QWidget;

namespace sealwick {

class TMemo;
class TPasswordEdit;
class TRadioGroup;

// Every page keeps a margin of 10 pixels, leaving an area of 883 x 463.
constexpr int kPageMargin = 10;
constexpr int kAreaWidth = 883;
constexpr int kAreaHeight = 463;

// What a page's header shows: its title, a line on what it does, and a
// picture of `pictureSize`.
struct TPageHeader {
    QString title;
    QString text;
    QString picture;
    QSize pictureSize;
};

// The usable area of `page` inside its margin, named after the page
// ("page1_area"), with the header at its top and the "Password:" row below
// it; returns the area, the password edit named `passwordName` in `password`.
QWidget* NewPageArea(QWidget* page, const TPageHeader& header, const QString& passwordName, TPasswordEdit*& password);

QLabel* NewLabel(QWidget* parent, const QString& text, int x, int y);
// A push button that never is the default button, so that Enter presses it
// only while it has the focus.
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption, QRect place);
// A memo without a parent, for a text column to take over.
TMemo* NewMemo(const QString& name, bool readOnly);
TRadioGroup* NewNamedMethodGroup(QWidget* parent, const QString& name);

// The two kinds of password a page asks for. A legacy one (a safe's, a
// locked file's) has at most TPasswordEdit::kMaxLength characters and
// becomes bytes through the one text codec (ToBytes); a modern one (an age
// file's, a KeePass database's) has up to kMaxModernPassword characters and
// is taken as UTF-8, as age and KeePass take it.
enum class TPasswordKind { Legacy, Modern };
// As the command line takes a modern password.
inline constexpr int kMaxModernPassword = 1024;

// A new password is typed twice: one typo would make a safe or a file that
// nothing opens. Asks for `password`, of the kind `kind`, again in a masked
// input box titled `caption` after `prompt`; true when it is typed the
// same. Cancel gives false; a different password gives false after an
// error box saying "The passwords differ; " and `notDone`.
bool PasswordTypedAgain(const QString& caption, std::string_view password, const QString& notDone,
                        TPasswordKind kind = TPasswordKind::Legacy,
                        const QString& prompt = QStringLiteral("Type the new password again"));

// A new password of the modern kind, asked in a masked input box titled
// `caption` after `prompt`, then typed again after `again`
// (PasswordTypedAgain, with `notDone`). None when a box is cancelled, when
// the two differ, or when it is empty (the password hint shown).
std::optional<TSecret> NewModernPassword(const QString& caption, const QString& prompt, const QString& again,
                                         const QString& notDone);

}  // namespace sealwick
