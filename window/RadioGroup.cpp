/*
 * Shows a caption over a set of radio buttons laid out in columns and treats the choice as an
 * index. The constructor gives each button its position in the list as its id, so the button
 * group's checked id serves directly as the item index, and a change is passed on as
 * selectionChanged. The layout is worked out by hand on every resize. NewMethodGroup builds the
 * group that offers the encryption methods.
 */
#include "window/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "engine/Operations.h"
#include "engine/RijndaelKey.h"

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), columns_(std::max(1, columns))
{
    for (const QString& text : items) {
        auto* item = new QRadioButton(text, this);
        group_->addButton(item, static_cast<int>(items_.size()));
        items_.push_back(item);
    }
    // Done before the connection below, so this first choice emits no selectionChanged.
    if (!items_.empty())
        items_.front()->setChecked(true);
    // Qt makes an exclusive group one tab stop (its chosen item) by itself.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change toggles two buttons, the old one off and the new one on; only the second is
        // passed on.
        if (checked)
            emit selectionChanged(id);
    });
}

int TRadioGroup::ItemIndex() const
{
    // -1 when there are no items.
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count())
        items_[static_cast<std::size_t>(index)]->setChecked(true);
}

// Items share the room below the caption evenly, column by column.
void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    if (items_.empty())
        return;
    const int top = fontMetrics().height() + 2;
    // Rounded up so that every item finds a place: 4 items in 3 columns make 2 rows, which fill
    // two columns and leave the third empty.
    const int rows = (Count() + columns_ - 1) / columns_;
    const int roomHeight = std::max(0, height() - top - 4);
    const int roomWidth = std::max(0, width() - 16);
    const int columnWidth = roomWidth / columns_;
    for (int i = 0; i < Count(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        // Both edges come from the whole height, so rounding leaves no gaps: 50 pixels in 4 rows
        // give edges at 0, 12, 25, 37 and 50.
        const int y0 = top + roomHeight * row / rows;
        const int y1 = top + roomHeight * (row + 1) / rows;
        items_[static_cast<std::size_t>(i)]->setGeometry(8 + column * columnWidth, y0, columnWidth, y1 - y0);
    }
}

TRadioGroup* NewMethodGroup(QWidget* parent, int columns)
{
    auto* group = new TRadioGroup(parent, QStringLiteral("  Method  "),
                                  {QStringLiteral("Blowfish"), QStringLiteral("DES"), QStringLiteral("Triple DES"),
                                   QStringLiteral("Rijndael")},
                                  columns);
    // Looked up once, while the group is being built; a key set later does not change the tooltip.
    if (!rijndael_key_is_set())
        group->Item(kMethodRijndael)
            ->setToolTip(QStringLiteral("This method does not use the password: it encrypts under one fixed key "
                                        "unless the setting %1 gives another")
                             .arg(QString::fromLatin1(kRijndaelKeyVariable)));
    return group;
}
