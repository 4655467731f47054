// The page's controls: their places, sizes and wiring.
#include "window/pages/SafePage.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include "window/Dispatch.h"
#include "window/widgets/ItemList.h"
#include "window/widgets/Memo.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

namespace sealwick {

namespace {

// The page is laid out in fixed pixels from the bottom up: Panel16 starts at 463 - 295 = 168, and
// within it the method group starts at 295 - 104 = 191 and Panel17 at 191 - 151 = 40, right below
// the filter's row. Changing one height moves what stands above it.
constexpr int kAreaWidth = 883;
constexpr int kAreaHeight = 463;
constexpr int kPanel16Height = 295;
constexpr int kMethodHeight = 104;
constexpr int kPanel17Height = 151;
constexpr int kPanel17Border = 5;
// The list's width at the start only; dragging the splitter replaces it through ArrangeContents.
constexpr int kKeysWidth = 345;
// The open safe's file name, right of "Open Safe" on the buttons' row.
constexpr QRect kFileNamePlace{165, 120, kAreaWidth - 165, 25};
// The filter, on the row of "Safe Contents", as far right as the list goes.
constexpr QRect kFilterPlace{100, 12, kPanel17Border + kKeysWidth - 100, 21};

// The parent owns the button. With auto-default and default both off, Enter pressed in another
// control does not click it.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setGeometry(place);
    return button;
}

}  // namespace

// The order matters: WireControls connects the controls and looks up the menu actions that
// BuildControls creates, and since nothing is wired while they are being filled, no handler runs
// on a half-built page.
TSafePage::TSafePage(QWidget* area, QLineEdit* safePassword) : QObject(area), safe_password(safePassword)
{
    BuildControls(area);
    WireControls();
    WireBackgroundSave();
}

TSafePage::~TSafePage()
{
    // A secret left on the clipboard would outlive the program (a clipboard
    // manager takes it over at exit).
    ClearCopiedValue();
    ForgetShownValue();
    ForgetPassword();
}

// Each control gets a parent, which deletes it; positions are relative to that parent, so those
// inside Panel16 and Panel17 do not count from the area's corner.
void TSafePage::BuildControls(QWidget* area)
{
    btn_change_safe_password = NewButton(area, "btn_change_safe_password", "Change", {202, 72, 78, 25});
    btn_new_safe = NewButton(area, "btn_new_safe", "New Safe", {0, 120, 75, 25});
    btn_safe = NewButton(area, "btn_safe", "Open Safe", {80, 120, 75, 25});
    safe_file_name = new QLabel(area);
    safe_file_name->setObjectName("safe_file_name");
    // A file name may contain characters that look like markup; as plain text they are shown
    // literally.
    safe_file_name->setTextFormat(Qt::PlainText);
    safe_file_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    safe_file_name->setGeometry(kFileNamePlace);

    auto* panel16 = new QFrame(area);
    panel16->setObjectName("Panel16");
    panel16->setFrameShape(QFrame::NoFrame);
    panel16->setGeometry(0, kAreaHeight - kPanel16Height, kAreaWidth, kPanel16Height);

    auto* label12 = new QLabel("Safe Contents", panel16);
    label12->setObjectName("Label12");
    label12->adjustSize();
    label12->move(8, 16);

    // Created before the list, so that Tab reaches it first.
    safe_filter = new QLineEdit(panel16);
    safe_filter->setObjectName("safe_filter");
    safe_filter->setPlaceholderText("Find (Ctrl+F)");
    safe_filter->setClearButtonEnabled(true);
    safe_filter->setGeometry(kFilterPlace);
    // While the filter is disabled, Ctrl+F does nothing either: its shortcut below checks this
    // state first.
    safe_filter->setEnabled(false);
    // Sends the filter's key presses through eventFilter before the edit handles them.
    safe_filter->installEventFilter(this);

    const int methodTop = kPanel16Height - kMethodHeight;
    Panel17 = new QFrame(panel16);
    Panel17->setObjectName("Panel17");
    Panel17->setFrameShape(QFrame::NoFrame);
    Panel17->setGeometry(0, methodTop - kPanel17Height, kAreaWidth, kPanel17Height);

    safe_keys = new TItemList(Panel17);
    safe_keys->setObjectName("safe_keys");
    safe_keys->setFrameStyle(QFrame::Box | QFrame::Plain);
    safe_keys->setLineWidth(1);
    safe_keys->setSelectionMode(QAbstractItemView::SingleSelection);
    // Makes the list emit customContextMenuRequested, which WireControls answers by popping up
    // safe_menu.
    safe_keys->setContextMenuPolicy(Qt::CustomContextMenu);

    Splitter3 = new TSplitter(Panel17, safe_keys);
    Splitter3->setObjectName("Splitter3");

    safe_value = new TMemo(Panel17, false);
    safe_value->setObjectName("safe_value");
    SetValueEditable(false);
    // Needs the list, the splitter and the memo to exist already, since it places all three.
    ArrangeContents(kKeysWidth);

    safe_method = NewMethodGroup(panel16, 4);
    safe_method->setObjectName("safe_method");
    safe_method->setGeometry(0, methodTop, kAreaWidth, kMethodHeight);

    safe_menu = new QMenu(safe_keys);
    safe_menu->setObjectName("safe_menu");
    // The keys act on the list while it has the focus.
    const auto addItem = [this](const char* name, const QString& caption, const QKeySequence& key) {
        QAction* action = safe_menu->addAction(caption);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            // Limits the key to the widgets the action was added to, so that F2 pressed in another
            // control does not rename an item. This is also why the action is added to the list
            // itself and not just to the menu.
            action->setShortcutContext(Qt::WidgetShortcut);
            safe_keys->addAction(action);
        }
    };
    // WireControls finds these actions by their object names; a name changed here alone leaves its
    // menu entry unconnected.
    addItem("Newsafeitem1", "New...", {});
    addItem("Removesafeitem1", "Delete", QKeySequence::Delete);
    addItem("Renamesafeitem1", "Rename...", Qt::Key_F2);
    addItem("Copysafevalue1", "Copy value", QKeySequence::Copy);
    addItem("Exportsafe1", "Export...", {});

    auto* find = new QShortcut(QKeySequence::Find, area);
    find->setObjectName("safe_find");
    // Ctrl+F works while the focus is on the area or on any control inside it, not elsewhere in
    // the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (!safe_filter->isEnabled())
            return;
        safe_filter->setFocus(Qt::ShortcutFocusReason);
        safe_filter->selectAll();
    });

    clipboard_timer_ = new QTimer(this);
    clipboard_timer_->setObjectName("clipboard_timer");
    // Each copy starts the timer afresh, so a second copy after 20 seconds again gets the full 30.
    clipboard_timer_->setSingleShot(true);
    clipboard_timer_->setInterval(kClipboardSeconds * 1000);
    connect(clipboard_timer_, &QTimer::timeout, this, [this] { ClearCopiedValue(); });
}

// At the starting width of 345 the list spans x 5 to 350, the splitter follows at 350, and the
// memo takes the rest up to 883 - 5 = 878. All three are 151 - 10 = 141 high.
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
    // A splitter dragged far to the right would make the remaining width negative; the memo then
    // gets a width of 0.
    safe_value->setGeometry(valueX, top, std::max(0, kAreaWidth - kPanel17Border - valueX), height);
}

// The page's handlers let their errors escape, and Qt does not support an exception leaving a
// slot, so they are connected through Guarded.
void TSafePage::WireControls()
{
    connect(btn_change_safe_password, &QPushButton::clicked, this,
            Guarded([this] { btn_change_safe_passwordClick(); }));
    connect(btn_new_safe, &QPushButton::clicked, this, Guarded([this] { btn_new_safeClick(); }));
    connect(btn_safe, &QPushButton::clicked, this, Guarded([this] { btn_safeClick(); }));
    // Fires for a click and for the arrow keys alike.
    connect(safe_keys, &QListWidget::itemSelectionChanged, this, Guarded([this] { KeysSelectionChanged(); }));
    // The position arrives in the viewport's coordinates, so it is mapped from the viewport and
    // not from the list with its frame.
    connect(safe_keys, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { safe_menu->popup(safe_keys->viewport()->mapToGlobal(at)); });
    // The splitter only reports the new list width; ArrangeContents then moves the splitter along
    // with its neighbours.
    connect(Splitter3, &TSplitter::moved, this, [this](int width) { ArrangeContents(width); });
    connect(safe_value, &QPlainTextEdit::textChanged, this, Guarded([this] { safe_valueChange(); }));
    connect(safe_filter, &QLineEdit::textChanged, this, Guarded([this] { FilterChanged(); }));
    const auto wire = [this](const char* name, void (TSafePage::*handler)()) {
        connect(safe_menu->findChild<QAction*>(name), &QAction::triggered, this,
                Guarded([this, handler] { (this->*handler)(); }));
    };
    wire("Newsafeitem1", &TSafePage::Newsafeitem1Click);
    wire("Removesafeitem1", &TSafePage::Removesafeitem1Click);
    wire("Renamesafeitem1", &TSafePage::Renamesafeitem1Click);
    wire("Copysafevalue1", &TSafePage::Copysafevalue1Click);
    wire("Exportsafe1", &TSafePage::Exportsafe1Click);
}

// Returning true keeps a key from the edit; for keys that FilterKey does not use, false lets
// normal typing go on.
bool TSafePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == safe_filter && event->type() == QEvent::KeyPress)
        return FilterKey(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
}

void TSafePage::KeysSelectionChanged()
{
    // Delete and close change the list with its signals blocked: an empty
    // selection seen here is the user's click.
    if (SelectedRow() < 0 && selected_item_ && !selected_item_->isHidden()) {
        // Without the blocker, putting the selection back would emit itemSelectionChanged again
        // and run safe_keysClick, although the same item's value is still in the memo.
        const QSignalBlocker blocker(safe_keys);
        // A Ctrl+click can leave the item current but unselected, so the selection is requested
        // explicitly.
        safe_keys->setCurrentItem(selected_item_, QItemSelectionModel::ClearAndSelect);
        return;
    }
    // Reached with an item selected, or with none when there is no last item or the filter hides
    // it: a hidden item is not selected again.
    safe_keysClick();
}

std::optional<TMethod> TSafePage::ChosenMethod() const
{
    return MethodChosenIn(*safe_method);
}

}  // namespace sealwick
