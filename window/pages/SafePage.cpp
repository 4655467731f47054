// The page's controls: their places, sizes and wiring.
#include "window/pages/SafePage.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>

#include "window/Dispatch.h"
#include "window/FileDrop.h"
#include "window/pages/PageParts.h"
#include "window/widgets/ItemList.h"
#include "window/widgets/Memo.h"
#include "window/widgets/Notice.h"
#include "window/widgets/RadioGroup.h"
#include "window/widgets/Splitter.h"

namespace sealwick {

namespace {

// The lower panel is stacked from its bottom: 295 - 104 puts the method group at 191, and 191 -
// 151 puts the contents at 40. The 40 pixels above them hold the label and the filter, whose row
// ends at 12 + 21 = 33.
constexpr int kLowerPanelHeight = 295;
constexpr int kMethodHeight = 104;
constexpr int kContentsHeight = 151;
constexpr int kContentsBorder = 5;
// The list's width at the start only; the splitter changes it later through ArrangeContents. The
// filter's place is computed from this value and does not follow the splitter: 5 + 345 - 100 makes
// it 250 wide, ending at 350 with the list.
constexpr int kKeysWidth = 345;
// The open safe's file name, right of "Open Safe" on the buttons' row.
constexpr QRect kFileNamePlace{165, 120, kAreaWidth - 165, 25};
// Below it, whether the safe is saved.
constexpr QRect kSaveStatePlace{165, 146, kAreaWidth - 165, 20};
// Right of "Change" on the password's row.
constexpr QRect kNoticePlace{290, 74, kAreaWidth - 290, 25};
// The filter, on the row of "Safe Contents", as far right as the list goes.
constexpr QRect kFilterPlace{100, 12, kContentsBorder + kKeysWidth - 100, 21};

}  // namespace

// The controls must exist before the wiring connects to them, so BuildControls comes first. The
// page is a child of `area` and is deleted with it.
TSafePage::TSafePage(QWidget* area, QLineEdit* safePassword) : QObject(area), password(safePassword)
{
    BuildControls(area);
    WireControls();
    WireBackgroundSave();
    WireIdleClose();
}

TSafePage::~TSafePage()
{
    // A secret left on the clipboard would outlive the program (a clipboard
    // manager takes it over at exit).
    ClearCopiedValue();
    ForgetShownValue();
    ForgetPassword();
}

// Most signals are connected later, in WireControls, so the initial settings made here do not run
// those handlers. The menu's actions are found again there by object name, so a name changed here
// must be changed there too.
void TSafePage::BuildControls(QWidget* area)
{
    change_password_button_ = NewButton(area, "btn_change_safe_password", "C&hange", {202, 72, 78, 25});
    new_safe_button_ = NewButton(area, "btn_new_safe", "&New Safe", {0, 120, 75, 25});
    open_button_ = NewButton(area, "btn_safe", "&Open Safe", {80, 120, 75, 25});
    file_name_label_ = new QLabel(area);
    file_name_label_->setObjectName("safe_file_name");
    // Plain text, because a label left to detect the format could take a file name containing tags
    // for rich text.
    file_name_label_->setTextFormat(Qt::PlainText);
    file_name_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    file_name_label_->setGeometry(kFileNamePlace);
    save_state_ = new QLabel(area);
    save_state_->setObjectName("safe_save_state");
    save_state_->setAccessibleName("Save status");
    save_state_->setTextFormat(Qt::PlainText);
    save_state_->setGeometry(kSaveStatePlace);
    notice_ = new TNotice(area);
    notice_->setObjectName("safe_notice");
    notice_->setGeometry(kNoticePlace);

    auto* lower = new QFrame(area);
    lower->setObjectName("Panel16");
    lower->setFrameShape(QFrame::NoFrame);
    // Placed from the bottom of the area: 463 - 295 = 168, just below the save status, which ends
    // at 146 + 20 = 166.
    lower->setGeometry(0, kAreaHeight - kLowerPanelHeight, kAreaWidth, kLowerPanelHeight);

    auto* contentsLabel = new QLabel("Safe Con&tents", lower);
    contentsLabel->setObjectName("Label12");
    contentsLabel->adjustSize();
    contentsLabel->move(8, 16);

    // Created before the list, so that Tab reaches it first.
    filter_ = new QLineEdit(lower);
    filter_->setObjectName("safe_filter");
    filter_->setPlaceholderText("Find (Ctrl+F)");
    filter_->setAccessibleName("Find");
    filter_->setClearButtonEnabled(true);
    filter_->setGeometry(kFilterPlace);
    // Stays disabled until a safe's items can be searched; the Ctrl+F shortcut below checks this
    // state and does nothing meanwhile.
    filter_->setEnabled(false);
    filter_->installEventFilter(this);

    const int methodTop = kLowerPanelHeight - kMethodHeight;
    contents_ = new QFrame(lower);
    contents_->setObjectName("Panel17");
    contents_->setFrameShape(QFrame::NoFrame);
    contents_->setGeometry(0, methodTop - kContentsHeight, kAreaWidth, kContentsHeight);

    items_ = new TItemList(contents_);
    items_->setObjectName("safe_keys");
    items_->setFrameStyle(QFrame::Box | QFrame::Plain);
    items_->setLineWidth(1);
    items_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this policy a right click only emits customContextMenuRequested, which WireControls
    // answers by opening item_menu_.
    items_->setContextMenuPolicy(Qt::CustomContextMenu);
    contentsLabel->setBuddy(items_);
    items_->setAccessibleName("Safe Contents");
    // Measured a second time because, with a buddy set, the ampersand marks a mnemonic and is no
    // longer drawn as a character.
    contentsLabel->adjustSize();

    splitter_ = new TSplitter(contents_, items_);
    splitter_->setObjectName("Splitter3");

    value_ = new TMemo(contents_, false);
    value_->setAccessibleName("Value");
    value_->setObjectName("safe_value");
    value_->HoldSecrets();
    SetValueEditable(false);
    // Places the list, the splitter and the memo together, so all three must have been created by
    // now.
    ArrangeContents(kKeysWidth);

    method_ = NewMethodGroup(lower, 4);
    method_->setObjectName("safe_method");
    method_->setGeometry(0, methodTop, kAreaWidth, kMethodHeight);

    item_menu_ = new QMenu(items_);
    item_menu_->setObjectName("safe_menu");
    // The keys act on the list while it has the focus.
    const auto addItem = [this](const char* name, const QString& caption, const QKeySequence& key) {
        QAction* action = item_menu_->addAction(caption);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcuts({key});
            // With this context a key works only while a widget holding the action has the focus,
            // which is why the action is added to the list as well as to the menu. A wider context
            // would let Delete act on the selected item from other controls.
            action->setShortcutContext(Qt::WidgetShortcut);
            items_->addAction(action);
        }
    };
    addItem("Newsafeitem1", "New...", QKeySequence::New);
    addItem("Removesafeitem1", "Delete", QKeySequence::Delete);
    addItem("Renamesafeitem1", "Rename...", Qt::Key_F2);
    addItem("Copysafevalue1", "Copy value", QKeySequence::Copy);
    addItem("Exportsafe1", "Export...", {});
    addItem("safe_undo_delete", "Undo Delete", QKeySequence::Undo);
    undo_delete_ = item_menu_->findChild<QAction*>("safe_undo_delete");
    undo_delete_->setEnabled(false);
    // setShortcuts replaces the keys given by addItem, so New is listed again beside Insert. The
    // context and the list's hold on the action stay as they were.
    item_menu_->findChild<QAction*>("Newsafeitem1")->setShortcuts({QKeySequence::New, Qt::Key_Insert});
    // Shift+F10 opens the menu as the Menu key does, at the selected item.
    auto* menuKey = new QShortcut(Qt::SHIFT | Qt::Key_F10, items_);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QListWidgetItem* current = items_->currentItem();
        // Without a current item the rectangle is invalid, and the menu opens at the top left
        // corner of the list instead.
        const QRect place = current ? items_->visualItemRect(current) : QRect();
        item_menu_->popup(items_->viewport()->mapToGlobal(place.isValid() ? place.bottomLeft() : QPoint(0, 0)));
    });

    auto* find = new QShortcut(QKeySequence::Find, area);
    find->setObjectName("safe_find");
    // Ctrl+F works from any control inside the page's area, but not while the focus is elsewhere
    // in the window.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (!filter_->isEnabled())
            return;
        filter_->setFocus(Qt::ShortcutFocusReason);
        filter_->selectAll();
    });

    password->installEventFilter(this);
    // A safe dropped from a file manager waits for its password, as one
    // named on the command line does.
    new TFileDrop(area->parentWidget() ? area->parentWidget() : area, nullptr,
                  [this](const QStringList& names) { SafeDropped(names); });

    // Once started, it fires a single time after 30 * 1000 = 30000 ms. Creating it here does not
    // start it.
    clipboard_timer_ = new QTimer(this);
    clipboard_timer_->setObjectName("clipboard_timer");
    clipboard_timer_->setSingleShot(true);
    clipboard_timer_->setInterval(kClipboardSeconds * 1000);
    connect(clipboard_timer_, &QTimer::timeout, this, [this] { ClearCopiedValue(); });
}

// Looks at the name alone and reads nothing from the file. One name such as "Data.SFE" passes,
// since case is ignored; two names, or "a.txt", get the notice.
void TSafePage::SafeDropped(const QStringList& names)
{
    // The count is tested first, so front() is not reached with an empty list.
    if (names.size() != 1 || !names.front().endsWith(".sfe", Qt::CaseInsensitive)) {
        notice_->Show("Only one safe (a .sfe file) can be dropped here", "Information", TMsgIcon::Information);
        return;
    }
    if (safe_file) {
        notice_->Show("Close the open safe first, then drop the other one", "Information", TMsgIcon::Information);
        return;
    }
    // Removes the notice of an earlier refused drop, which would otherwise stand beside the name
    // now accepted.
    notice_->Clear();
    SetPendingSafe(names.front());
    password->setFocus(Qt::OtherFocusReason);
}

// Lays out the three controls from left to right. With the list 345 wide, the splitter starts at 5
// + 345 = 350, the memo follows it and ends at 883 - 5 = 878, and each is 151 - 2 * 5 = 141 high.
// With 0 the splitter moves to 5 and the memo gains the list's room.
void TSafePage::ArrangeContents(int keysWidth)
{
    const int top = kContentsBorder;
    const int height = kContentsHeight - 2 * kContentsBorder;
    // A closed list is hidden, so that it keeps no focus.
    items_->setVisible(keysWidth > 0);
    items_->setGeometry(kContentsBorder, top, keysWidth, height);
    const int splitterX = kContentsBorder + keysWidth;
    splitter_->setGeometry(splitterX, top, TSplitter::kWidth, height);
    const int valueX = splitterX + TSplitter::kWidth;
    // A list wide enough to push the memo past the right border would give a negative width, so it
    // is held at 0.
    value_->setGeometry(valueX, top, std::max(0, kAreaWidth - kContentsBorder - valueX), height);
}

// The page's handlers let their errors escape, and an exception must not pass through Qt's signal
// delivery, so they are connected through Guarded. Opening the menu and arranging the contents are
// connected directly.
void TSafePage::WireControls()
{
    connect(change_password_button_, &QPushButton::clicked, this, Guarded([this] { ChangePassword(); }));
    connect(new_safe_button_, &QPushButton::clicked, this, Guarded([this] { NewOrCloseSafe(); }));
    connect(open_button_, &QPushButton::clicked, this, Guarded([this] { OpenOrCloseSafe(); }));
    // Fires for a click and for the arrow keys alike.
    connect(items_, &QListWidget::itemSelectionChanged, this, Guarded([this] { KeysSelectionChanged(); }));
    // The list is a scroll area, so the position comes in its viewport's coordinates and must be
    // mapped from there.
    connect(items_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { item_menu_->popup(items_->viewport()->mapToGlobal(at)); });
    connect(splitter_, &TSplitter::moved, this, [this](int width) { ArrangeContents(width); });
    // textChanged also comes when code sets the text. Text that is not the user's edit therefore
    // has to go in through ShowValue, which keeps StoreValue from running.
    connect(value_, &QPlainTextEdit::textChanged, this, Guarded([this] { StoreValue(); }));
    connect(filter_, &QLineEdit::textChanged, this, Guarded([this] { FilterChanged(); }));
    // The name must match one given to addItem. A mismatch still compiles: findChild returns null,
    // the connection fails at run time, and the menu entry does nothing.
    const auto wire = [this](const char* name, void (TSafePage::*handler)()) {
        connect(item_menu_->findChild<QAction*>(name), &QAction::triggered, this,
                Guarded([this, handler] { (this->*handler)(); }));
    };
    wire("Newsafeitem1", &TSafePage::NewItem);
    wire("Removesafeitem1", &TSafePage::DeleteItem);
    wire("Renamesafeitem1", &TSafePage::RenameItem);
    wire("Copysafevalue1", &TSafePage::CopyValue);
    wire("Exportsafe1", &TSafePage::Export);
    wire("safe_undo_delete", &TSafePage::UndoDelete);
}

// Sees the events of the filter and the password box before they do; returning true keeps a key
// from them. With a safe open, Enter in the password box is passed on, because OpenOrCloseSafe
// would then close the safe.
bool TSafePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::KeyPress)
        return FilterKey(static_cast<QKeyEvent*>(event)->key());
    // Enter in the password box opens the safe, as "Open Safe" does.
    if (watched == password && event->type() == QEvent::KeyPress && !safe_file) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Guarded returns a callable, which is run at once; errors of opening the safe are
            // thus handled before control returns to Qt's event code.
            Guarded([this] { OpenOrCloseSafe(); })();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// A lost selection is put back from selected_item_, without loading the value again. An item
// hidden by the filter is not put back; that case goes on to ShowSelectedValue with nothing
// selected.
void TSafePage::KeysSelectionChanged()
{
    // Delete and close change the list with its signals blocked: an empty
    // selection seen here is the user's click.
    if (SelectedRow() < 0 && selected_item_ && !selected_item_->isHidden()) {
        // Selecting the item again would emit itemSelectionChanged and enter this handler a second
        // time.
        const QSignalBlocker blocker(items_);
        items_->setCurrentItem(selected_item_, QItemSelectionModel::ClearAndSelect);
        return;
    }
    ShowSelectedValue();
}

// Reads the radio group at each call, so a changed choice counts from the next use on.
std::optional<TMethod> TSafePage::ChosenMethod() const
{
    return MethodChosenIn(*method_);
}

}  // namespace sealwick
