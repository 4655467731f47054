// Finding items: the filter that narrows the list (Ctrl+F), and its keys.
#include <QLineEdit>
#include <QListWidgetItem>

#include "window/Dispatch.h"
#include "window/pages/SafePage.h"
#include "window/widgets/ItemList.h"

namespace sealwick {

void TSafePage::FilterChanged()
{
    items_->Filter(filter_->text());
    int first = 0;
    while (first < items_->count() && items_->item(first)->isHidden())
        ++first;
    if (first == items_->count()) {
        if (selected_item_)
            Deselect();  // nothing matches
        return;
    }
    if (filter_->text().isEmpty())
        return;  // all shown again: the selection stays
    // The first match at the top, selected: however far down the list was
    // scrolled, what matches first is in view.
    items_->scrollToItem(items_->item(first), QAbstractItemView::PositionAtTop);
    if (SelectedRow() != first)
        SelectRow(first);
}

bool TSafePage::FilterKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        if (!filter_->text().isEmpty())
            filter_->clear();
        else
            items_->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        items_->setFocus(Qt::OtherFocusReason);
        if (SelectedRow() < 0) {
            // The first name shown, with its value.
            for (int row = 0; row < items_->count(); ++row) {
                if (!items_->item(row)->isHidden()) {
                    Guarded([this, row] { SelectRow(row); })();
                    break;
                }
            }
        }
        return true;
    default:
        return false;
    }
}

}  // namespace sealwick
