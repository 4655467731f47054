// A radio group: a captioned frame of items of which exactly one is chosen.
// Tab enters the group at the chosen item; the arrow keys choose another.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <optional>
#include <vector>

#include "ciphers/Methods.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace sealwick {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // The first item is chosen at start. `columns` items side by side.
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns = 1);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(items_.size()); }

    // A note below the items, across the group, shown while item `shownFor`
    // is chosen. The items share the room above it whether it shows or not,
    // so that none moves when it comes and goes.
    void SetNote(const QString& name, const QString& text, int shownFor);
    QLabel* Note() const { return note_; }

signals:
    // Another item was chosen (by mouse, arrow key or SetItemIndex);
    // choosing the item already chosen signals nothing.
    void selectionChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
    int columns_;
    QLabel* note_ = nullptr;
    int noteFor_ = -1;
};

// The method group of every page: "  Method  " with the four methods, each
// item's tooltip saying in one line what it protects against
// (MethodStrength). While the Rijndael key is not set, that tooltip says
// that it does not use the password, and while it is chosen a warning in
// the group says so too (its name: the group's name followed by "_warning").
TRadioGroup* NewMethodGroup(QWidget* parent, int columns = 1);

// One line on what `method` protects against (each method item's tooltip).
QString MethodStrength(TMethod method);

// The method chosen in a method group: the one place where the window turns
// a group's item into a method. None while no item is chosen.
std::optional<TMethod> MethodChosenIn(const TRadioGroup& group);

}  // namespace sealwick
