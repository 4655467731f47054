// The page's controls: their places, sizes and wiring.
#include "safe/SafePage.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include "window/Dispatch.h"
#include "window/Memo.h"
#include "window/RadioGroup.h"
#include "window/Splitter.h"

namespace {

// Panel16 fills the bottom of the area from y = 463 - 295 = 168, clear of the buttons, which end
// at 120 + 25 = 145.
constexpr int kAreaWidth = 883;
constexpr int kAreaHeight = 463;
constexpr int kPanel16Height = 295;
constexpr int kMethodHeight = 104;
constexpr int kPanel17Height = 151;
constexpr int kPanel17Border = 5;
constexpr int kKeysWidth = 345;
constexpr int kItemHeight = 13;

// Every row of the item list is 13 pixels high, whatever the style wants.
class TFixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight};
    }
};

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Qt makes buttons in a QDialog auto-default, and Enter could then press one.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

}  // namespace

// BuildControls has to run first: WireControls connects through the pointers it fills and takes
// the menu's actions by position.
TSafePage::TSafePage(QWidget* area, QLineEdit* safePassword) : QObject(area), safe_password(safePassword)
{
    BuildControls(area);
    WireControls();
}

// The shown value and the password go even when a safe is still open; saving it is QueryClose's
// task, before the window closes.
TSafePage::~TSafePage()
{
    ForgetShownValue();
    ForgetPassword();
}

void TSafePage::BuildControls(QWidget* area)
{
    btn_change_safe_password = NewButton(area, "btn_change_safe_password", "Change", {202, 72, 78, 25});
    btn_new_safe = NewButton(area, "btn_new_safe", "New Safe", {0, 120, 75, 25});
    btn_safe = NewButton(area, "btn_safe", "Open Safe", {80, 120, 75, 25});

    auto* panel16 = new QFrame(area);
    panel16->setObjectName("Panel16");
    panel16->setFrameShape(QFrame::NoFrame);
    panel16->setGeometry(0, kAreaHeight - kPanel16Height, kAreaWidth, kPanel16Height);

    auto* label12 = new QLabel("Safe Contents", panel16);
    label12->setObjectName("Label12");
    label12->adjustSize();
    label12->move(8, 16);

    const int methodTop = kPanel16Height - kMethodHeight;
    Panel17 = new QFrame(panel16);
    Panel17->setObjectName("Panel17");
    Panel17->setFrameShape(QFrame::NoFrame);
    // Stands directly on the method group: the group's top is 295 - 104 = 191, so this panel runs
    // from 40 to 191 within Panel16.
    Panel17->setGeometry(0, methodTop - kPanel17Height, kAreaWidth, kPanel17Height);

    safe_keys = new QListWidget(Panel17);
    safe_keys->setObjectName("safe_keys");
    safe_keys->setFrameStyle(QFrame::Box | QFrame::Plain);
    safe_keys->setLineWidth(1);
    safe_keys->setSelectionMode(QAbstractItemView::SingleSelection);
    safe_keys->setUniformItemSizes(true);
    // A view does not own its delegate; the list, as its parent, deletes it.
    safe_keys->setItemDelegate(new TFixedRowHeight(safe_keys));
    // Without this policy the list would not emit customContextMenuRequested, which opens
    // safe_menu.
    safe_keys->setContextMenuPolicy(Qt::CustomContextMenu);

    Splitter3 = new TSplitter(Panel17, safe_keys);
    Splitter3->setObjectName("Splitter3");

    safe_value = new TMemo(Panel17, false);
    safe_value->setObjectName("safe_value");
    ArrangeContents(kKeysWidth);

    safe_method = NewMethodGroup(panel16, 4);
    safe_method->setObjectName("safe_method");
    safe_method->setGeometry(0, methodTop, kAreaWidth, kMethodHeight);

    safe_menu = new QMenu(safe_keys);
    safe_menu->setObjectName("safe_menu");
    // WireControls finds the actions by position: "New..." must stay first and "Delete" second.
    safe_menu->addAction("New...")->setObjectName("Newsafeitem1");
    safe_menu->addAction("Delete")->setObjectName("Removesafeitem1");
}

// The three share one row, each starting where the one before ends: with the list at 345, the
// splitter stands at 5 + 345 = 350 and the memo takes what remains up to 878.
void TSafePage::ArrangeContents(int keysWidth)
{
    const int top = kPanel17Border;
    const int height = kPanel17Height - 2 * kPanel17Border;
    // A closed list is hidden, so that it keeps no focus.
    safe_keys->setVisible(keysWidth > 0);
    safe_keys->setGeometry(kPanel17Border, top, keysWidth, height);
    const int splitterX = kPanel17Border + keysWidth;
    Splitter3->setGeometry(splitterX, top, TSplitter::kWidth, height);
    const int valueX = splitterX + TSplitter::kWidth;
    // A list wide enough to push the memo past the right border would make this width negative; it
    // becomes 0 instead.
    safe_value->setGeometry(valueX, top, std::max(0, kAreaWidth - kPanel17Border - valueX), height);
}

// The page is the context of each connection, so Qt drops them with the page and no handler runs
// on a destroyed one.
void TSafePage::WireControls()
{
    connect(btn_change_safe_password, &QPushButton::clicked, this, Guarded([this] { btn_change_safe_passwordClick(); }));
    connect(btn_new_safe, &QPushButton::clicked, this, Guarded([this] { btn_new_safeClick(); }));
    connect(btn_safe, &QPushButton::clicked, this, Guarded([this] { btn_safeClick(); }));
    // Fires for a click and for the arrow keys alike.
    connect(safe_keys, &QListWidget::itemSelectionChanged, this, Guarded([this] { KeysSelectionChanged(); }));
    // A scroll area reports this position in its viewport's coordinates, so the viewport has to
    // map it.
    connect(safe_keys, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { safe_menu->popup(safe_keys->viewport()->mapToGlobal(at)); });
    connect(Splitter3, &TSplitter::moved, this, [this](int width) { ArrangeContents(width); });
    // Qt emits this for text set by code too, so ShowValue has to keep it from storing what it
    // shows.
    connect(safe_value, &QPlainTextEdit::textChanged, this, Guarded([this] { safe_valueChange(); }));
    const auto actions = safe_menu->actions();
    connect(actions[0], &QAction::triggered, this, Guarded([this] { Newsafeitem1Click(); }));
    connect(actions[1], &QAction::triggered, this, Guarded([this] { Removesafeitem1Click(); }));
}

void TSafePage::KeysSelectionChanged()
{
    // Delete and close change the list with its signals blocked: an empty
    // selection seen here is the user's click.
    if (SelectedRow() < 0 && selected_item_) {
        // Selecting the item again would emit itemSelectionChanged and run this handler anew, then
        // safe_keysClick for an item already selected.
        const QSignalBlocker blocker(safe_keys);
        safe_keys->setCurrentItem(selected_item_, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Reached with a row selected, or with none when no item was selected before.
    safe_keysClick();
}

int TSafePage::MethodIndex() const
{
    return safe_method->ItemIndex();
}
