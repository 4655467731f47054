/*
 * Lays out exclusive radio buttons in columns, with an optional warning below them that shows
 * while one given item is chosen. The functions at the end fill such a group from kMethodTable and
 * turn the chosen index back into a method. Items are added in table order but looked up through
 * index_of and method_of_index, so those must agree with the order of the table.
 */
#include "window/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>

#include "engine/Operations.h"
#include "engine/RijndaelKey.h"
#include "window/widgets/Announce.h"
#include "window/widgets/Colours.h"

namespace sealwick {

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(1, columns))
{
    for (const QString& text : items) {
        auto* item = new QRadioButton(text, this);
        // The id is the count of items so far, so ids run from 0 and equal the index in items_.
        // ItemIndex and SetItemIndex rely on this.
        group_->addButton(item, static_cast<int>(items_.size()));
        items_.push_back(item);
    }
    // Checked before the signal is connected, so this first choice emits no selectionChanged.
    if (!items_.empty())
        items_.front()->setChecked(true);
    // Qt makes an exclusive group one tab stop (its chosen item) by itself.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of choice toggles two buttons, the old one off and the new one on; acting only
        // on the second gives one selectionChanged per change.
        if (checked) {
            if (note_) {
                note_->setVisible(id == noteFor_);
                if (id == noteFor_) {
                    // A warning that comes is told to a screen reader.
                    Announce(note_);
                }
            }
            emit selectionChanged(id);
        }
    });
}

void TRadioGroup::SetNote(const QString& name, const QString& text, int shownFor)
{
    // The label is made once; a later call only replaces its name, text and item.
    if (!note_) {
        note_ = new QLabel(this);
        note_->setTextFormat(Qt::PlainText);
        note_->setWordWrap(true);
        note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette palette = note_->palette();
        palette.setColor(QPalette::WindowText, ErrorColour(palette));
        note_->setPalette(palette);
    }
    note_->setObjectName(name);
    note_->setText(text);
    note_->setAccessibleDescription(text);
    noteFor_ = shownFor;
    // Shows at once if its item is already chosen, but is announced only when a later choice
    // brings it up.
    note_->setVisible(ItemIndex() == shownFor);
    Arrange();
}

int TRadioGroup::ItemIndex() const
{
    // This is -1 when no item is checked, as in a group without items.
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count())
        items_[static_cast<std::size_t>(index)]->setChecked(true);
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    Arrange();
}

// Items share the room below the caption (and above the note) evenly,
// column by column.
void TRadioGroup::Arrange()
{
    // Without items, rows would be 0 and the divisions by it below would fail.
    if (items_.empty())
        return;
    const int top = fontMetrics().height() + 2;
    // Rounded up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, so items 0 to 2 fill the first
    // column and 3 and 4 the second.
    const int rows = (Count() + columns_ - 1) / columns_;
    const int roomWidth = std::max(0, width() - 16);
    int bottom = height() - 4;
    // Room is kept for the note even while it is hidden, so the items do not move when it comes
    // and goes.
    if (note_) {
        const int noteHeight = note_->heightForWidth(roomWidth);
        bottom = std::max(top, bottom - noteHeight);
        note_->setGeometry(8, bottom, roomWidth, noteHeight);
    }
    const int roomHeight = std::max(0, bottom - top);
    const int columnWidth = roomWidth / columns_;
    for (int i = 0; i < Count(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        // Multiplying before dividing spreads the remainder: 100 pixels over 3 rows give edges at
        // 0, 33, 66 and 100, with no gap between rows and none left over.
        const int y0 = top + roomHeight * row / rows;
        const int y1 = top + roomHeight * (row + 1) / rows;
        items_[static_cast<std::size_t>(i)]->setGeometry(8 + column * columnWidth, y0, columnWidth, y1 - y0);
    }
}

QString MethodStrength(TMethod method)
{
    const QString modern = QStringLiteral("; for new work, convert to age or a KeePassXC database");
    switch (method) {
    case TMethod::Blowfish:
        return QStringLiteral("Weak: one 64-bit XOR mask per password, so one known 8-byte block reveals everything") +
               modern;
    case TMethod::DES:
        return QStringLiteral("Weak: at most 8 characters (about 2^53 tries) and only 2^56 DES keys") + modern;
    case TMethod::TripleDES:
        return QStringLiteral("Weak: no stronger than its password of at most 8 characters (about 2^53 tries)") +
               modern;
    case TMethod::Rijndael:
        // The answer holds for the moment of the call. NewMethodGroup asks once, while building
        // the tooltips, so they do not follow a later change of the setting.
        if (!rijndael_key_is_set())
            return QStringLiteral("This method does not use the password: it encrypts under one fixed key "
                                  "unless the setting %1 gives another")
                       .arg(QString::fromLatin1(kRijndaelKeyVariable)) +
                   modern;
        return QStringLiteral("AES under the key of the setting %1, not the password; nothing detects a change")
                   .arg(QString::fromLatin1(kRijndaelKeyVariable)) +
               modern;
    }
    // Reached only by a value outside the cases above, which gets an empty text.
    return {};
}

TRadioGroup* NewMethodGroup(QWidget* parent, int columns)
{
    QStringList names;
    for (const TMethodEntry& entry : kMethodTable)
        names << QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    auto* group = new TRadioGroup(parent, QStringLiteral("  &Method  "), names, columns);
    // What each method protects against, in one line where it is chosen.
    for (const TMethodEntry& entry : kMethodTable)
        group->Item(index_of(entry.method))->setToolTip(MethodStrength(entry.method));
    if (!rijndael_key_is_set()) {
        // Named once the group has its own name.
        QObject::connect(group, &QObject::objectNameChanged, group, [group](const QString& name) {
            // A group later named "method" gets a note named "method_warning". The connection is
            // made before SetNote creates the label, hence the test.
            if (group->Note())
                group->Note()->setObjectName(name + QStringLiteral("_warning"));
        });
        group->SetNote(QString(), QStringLiteral("Rijndael does not use the password: anyone can decrypt"),
                       index_of(TMethod::Rijndael));
    }
    return group;
}

std::optional<TMethod> MethodChosenIn(const TRadioGroup& group)
{
    return method_of_index(group.ItemIndex());
}

}  // namespace sealwick
