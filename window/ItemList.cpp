#include "window/ItemList.h"

#include <QApplication>
#include <QStyledItemDelegate>

namespace {

// Every row is 13 pixels high, whatever the style wants.
class TFixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TItemList::kRowHeight};
    }
};

}  // namespace

TItemList::TItemList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowHeight(this));
}

bool TItemList::Passes(const QString& text) const
{
    return filter_.isEmpty() || text.contains(filter_, Qt::CaseInsensitive);
}

void TItemList::Filter(const QString& text)
{
    const QString before = filter_;
    filter_ = text;
    // A longer filter only hides, a shorter one only shows: rows that
    // cannot change are not looked at again.
    const bool narrower = !before.isEmpty() && text.contains(before, Qt::CaseInsensitive);
    const bool wider = !text.isEmpty() && before.contains(text, Qt::CaseInsensitive);
    setUpdatesEnabled(false);
    for (int row = 0, rows = count(); row < rows; ++row) {
        QListWidgetItem* entry = item(row);
        const bool hidden = entry->isHidden();
        if ((narrower && hidden) || (wider && !hidden))
            continue;
        const bool hide = !Passes(entry->text());
        if (hide != hidden)
            entry->setHidden(hide);
    }
    setUpdatesEnabled(true);
}

void TItemList::keyboardSearch(const QString& search)
{
    if (search.isEmpty() || count() == 0)
        return;
    const bool goesOn = lastTyped_.isValid() && lastTyped_.elapsed() <= QApplication::keyboardInputInterval();
    lastTyped_.start();
    typed_ = goesOn ? typed_ + search : search;
    // "aaa" steps through the names with "a", as a new search does; a
    // longer text stays on the current name while that still matches.
    const bool oneLetter = typed_.count(typed_.front()) == typed_.size();
    const QString wanted = oneLetter ? typed_.left(1) : typed_;
    const int rows = count();
    // From a name that is current but not selected (as focus makes the
    // first one) the search starts on it.
    const int current = currentRow();
    const bool onSelected = current >= 0 && item(current)->isSelected();
    const int first = !onSelected ? std::max(current, 0) : (oneLetter || !goesOn ? current + 1 : current);
    for (int i = 0; i < rows; ++i) {
        const int row = (first + i) % rows;
        QListWidgetItem* entry = item(row);
        if (!entry->isHidden() && entry->text().startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
            scrollToItem(entry);
            return;
        }
    }
}
