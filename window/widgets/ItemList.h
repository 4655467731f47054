// A list of names, one row 13 pixels high each, that finds as the user
// types (as file managers do) and narrows to the names holding a filter text.
//
// Typing on the list jumps to the next name that starts with what was typed
// within the keyboard input interval, letter case aside; typing one letter
// again and again goes from name to name with that letter. Rows the filter
// hides are never found.
#pragma once

#include <QElapsedTimer>
#include <QListWidget>
#include <QString>

#include <vector>

namespace sealwick {

class TItemList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 13;

    explicit TItemList(QWidget* parent);
    ~TItemList() override;

    // Shows only the rows whose text contains `text`, letter case aside
    // (every row for an empty text), also those added later. Rows are
    // hidden through here only.
    void Filter(const QString& text);
    bool RowHidden(int row) const { return hidden_[static_cast<std::size_t>(row)] != 0; }
    const QString& FilterText() const { return filter_; }
    // Whether `text` passes the filter in force.
    bool Passes(const QString& text) const;

    void keyboardSearch(const QString& search) override;

private:
    // Lets go of the text of a row that went from the list (a name may be
    // a secret) where the delegate and the style still keep it.
    void ForgetLastLaidOut();

    // Which rows the filter hides, kept beside the view's own record, which
    // takes a lookup of a persistent index for every row asked about.
    std::vector<char> hidden_;
    QString filter_;
    QString typed_;
    QElapsedTimer lastTyped_;
};

}  // namespace sealwick
