#include "window/widgets/ItemList.h"

#include <QApplication>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace sealwick {

namespace {

// Every row is 13 pixels high, whatever the style wants.
class TFixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TItemList::kRowHeight};
    }
    // The delegate keeps what it last read of a row (its text among it)
    // until it reads the next row: it reads a blank one instead.
    void ForgetLastRow() const
    {
        QStyleOptionViewItem option;
        initStyleOption(&option, blank_.index(0, 0));
    }

private:
    QStringListModel blank_{QStringList{QString()}};
};

}  // namespace

TItemList::TItemList(QWidget* parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setItemDelegate(new TFixedRowHeight(this));
    QAbstractItemModel* rows = model();
    // Rows added while a filter is in force are filtered as they come.
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        hidden_.insert(hidden_.begin() + first, static_cast<std::size_t>(last - first + 1), 0);
        if (filter_.isEmpty())
            return;
        for (int row = first; row <= last; ++row) {
            if (!Passes(item(row)->text())) {
                setRowHidden(row, true);
                hidden_[static_cast<std::size_t>(row)] = 1;
            }
        }
    });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        hidden_.erase(hidden_.begin() + first, hidden_.begin() + last + 1);
        ForgetLastLaidOut();
    });
    // A reset (clear()) shows every row again.
    connect(rows, &QAbstractItemModel::modelReset, this, [this] {
        hidden_.assign(static_cast<std::size_t>(count()), 0);
        ForgetLastLaidOut();
    });
}

void TItemList::ForgetLastLaidOut()
{
    if (const auto* rows = dynamic_cast<const TFixedRowHeight*>(itemDelegate()))
        rows->ForgetLastRow();
    // The style, too, keeps the last row it laid out until it lays out
    // another: one that differs from every row.
    QStyleOptionViewItem blank;
    blank.features = QStyleOptionViewItem::HasDisplay;
    style()->subElementRect(QStyle::SE_ItemViewItemText, &blank, this);
}

// The model is deleted with the view's children and resets as it goes, when
// this object is a list no longer: its rows are nothing to keep count of then.
TItemList::~TItemList()
{
    disconnect(model(), nullptr, this, nullptr);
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
        const bool hidden = RowHidden(row);
        if ((narrower && hidden) || (wider && !hidden))
            continue;
        const bool hide = !Passes(item(row)->text());
        if (hide != hidden) {
            setRowHidden(row, hide);
            hidden_[static_cast<std::size_t>(row)] = hide;
        }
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
        if (!RowHidden(row) && entry->text().startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentItem(entry, QItemSelectionModel::ClearAndSelect);
            scrollToItem(entry);
            return;
        }
    }
}

}  // namespace sealwick
