// Saving the open safe while other programs may change its file: through
// the file's lock, merging their changes, and in the background soon after
// every change, so that a crash loses seconds of work, not a session's.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include "platform/Exception.h"
#include "platform/ScopeExit.h"
#include "window/Dialogs.h"
#include "window/Dispatch.h"
#include "window/TextBytes.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Colours.h"
#include "window/widgets/ItemList.h"
#include "window/widgets/Memo.h"
#include "window/widgets/Notice.h"

namespace sealwick {

namespace {

using std::chrono::milliseconds;

milliseconds pauseBeforeSave{1500};
milliseconds longestUnsaved{5000};
// The window waits no longer than this for another program's lock; a
// program that holds it longer is waited for by the next try.
constexpr milliseconds kBackgroundLockWait{200};
constexpr milliseconds kRetryAfterFailure{5000};
// How often the page looks whether another program changed the file, and
// after how many looks it reads the file even if its size and time stayed.
milliseconds watchInterval{2000};
constexpr int kWatchesBetweenReads = 5;
// A message lists no more names than this of one kind.
constexpr std::size_t kNamesShown = 10;

QString Quoted(const std::string& name)
{
    return "\"" + FromBytes(name) + "\"";
}

QString NameList(const std::vector<std::string>& names)
{
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i)
        shown << Quoted(names[i]);
    QString list = shown.join(", ");
    if (names.size() > kNamesShown)
        list += QString(" and %1 more").arg(names.size() - kNamesShown);
    return list;
}

QString PathText(const std::string& path)
{
    return QDir::toNativeSeparators(FileNameText(path));
}

// `lead` follows the file's name on the first line.
QString MergeText(const TSafeMergeReport& merged, const std::string& path,
                  const char* lead = " was changed by another program since this page read it. Its changes and the "
                                     "changes made here are merged item by item and saved:")
{
    QStringList lines;
    lines << PathText(path) + lead;
    const auto add = [&](const std::vector<std::string>& names, const char* what) {
        if (!names.empty())
            lines << QString("- %1: %2").arg(what, NameList(names));
    };
    add(merged.added, "added there");
    add(merged.changed, "changed there");
    add(merged.removed, "deleted there");
    add(merged.restored, "deleted here but changed there, so kept with the new value");
    add(merged.keptHere, "deleted there but changed here, so kept");
    for (std::size_t i = 0; i < merged.bothChanged.size() && i < kNamesShown; ++i) {
        const auto& copy = merged.bothChanged[i];
        lines << QString("- changed on both sides: %1 keeps the value given here; the other program's value is in %2")
                     .arg(Quoted(copy.name), Quoted(copy.copyName));
    }
    if (merged.bothChanged.size() > kNamesShown)
        lines << QString("- changed on both sides: %1 more, each with an item \"... (changed elsewhere)\"")
                     .arg(merged.bothChanged.size() - kNamesShown);
    return lines.join("\n");
}

}  // namespace

void TSafePage::SetBackgroundSaveDelays(milliseconds pause, milliseconds longest)
{
    pauseBeforeSave = pause;
    longestUnsaved = longest;
}

void TSafePage::SetWatchInterval(milliseconds interval)
{
    watchInterval = interval;
}

void TSafePage::StartWatching()
{
    watched_stamp_.reset();
    unread_watches_ = 0;
    watch_timer_->start(watchInterval);
}

void TSafePage::ShowSaveState(TSaveState state, const QString& error)
{
    QString text;
    switch (state) {
    case TSaveState::Closed:
        break;
    case TSaveState::Saved:
        text = "All changes saved";
        break;
    case TSaveState::Unsaved:
        text = "Changes not saved yet";
        break;
    case TSaveState::Saving:
        text = "Saving...";
        break;
    case TSaveState::Failed:
        text = "Not saved: " + error.section('\n', 0, 0);
        break;
    }
    QPalette colours = save_state_->parentWidget()->palette();
    if (state == TSaveState::Failed)
        colours.setColor(QPalette::WindowText, ErrorColour(colours));
    save_state_->setPalette(colours);
    save_state_->setToolTip(state == TSaveState::Failed ? error : QString());
    save_state_->setText(save_state_->fontMetrics().elidedText(text, Qt::ElideRight, save_state_->width()));
    save_state_->setAccessibleDescription(text);
    if (state == TSaveState::Saving)
        save_state_->repaint();  // the save runs on this thread
}

void TSafePage::WireBackgroundSave()
{
    watch_timer_ = new QTimer(this);
    connect(watch_timer_, &QTimer::timeout, this, Guarded([this] { TakeOutsideChanges(); }));
    save_timer_ = new QTimer(this);
    save_timer_->setSingleShot(true);
    connect(save_timer_, &QTimer::timeout, this, Guarded([this] { SaveInBackground(); }));
    // Every change of the safe shows in the memo, the list or the password.
    connect(value_, &QPlainTextEdit::textChanged, this, [this] { ChangeMade(); });
    QAbstractItemModel* names = items_->model();
    connect(names, &QAbstractItemModel::rowsInserted, this, [this] { ChangeMade(); });
    connect(names, &QAbstractItemModel::rowsRemoved, this, [this] { ChangeMade(); });
    connect(names, &QAbstractItemModel::dataChanged, this, [this] { ChangeMade(); });
    connect(change_password_button_, &QPushButton::clicked, this, [this] { ChangeMade(); });
}

void TSafePage::ChangeMade()
{
    // The list shown again after a merge is no change of the user's.
    if (!safe_file || showing_merge_)
        return;
    ShowSaveState(TSaveState::Unsaved);
    const auto now = std::chrono::steady_clock::now();
    if (!unsaved_since_)
        unsaved_since_ = now;
    const auto due = std::min(now + pauseBeforeSave, *unsaved_since_ + longestUnsaved);
    save_timer_->start(std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(due - now)));
}

bool TSafePage::SaveSafe(milliseconds lockWait, TSharedSaveResult& result)
{
    if (!HasUnsavedChanges(*safe_file, safe_seen_))
        return false;
    ShowSaveState(TSaveState::Saving);
    try {
        result = SaveShared(*safe_file, safe_seen_, lockWait);
    } catch (...) {
        ShowSaveState(TSaveState::Failed, EscapedErrorText(std::current_exception()));
        throw;
    }
    unsaved_since_.reset();
    save_timer_->stop();
    ShowSaveState(TSaveState::Saved);
    if (result.outcome == TSharedSaveResult::Outcome::Merged)
        ShowItemsAfterMerge(result.merged);
    return true;
}

void TSafePage::SaveInBackground()
{
    if (!safe_file || saving_)
        return;
    // Never under a dialog: the handler that opened it goes on afterwards
    // with the list as it left it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        save_timer_->start(pauseBeforeSave);
        return;
    }
    saving_ = true;
    const TScopeExit done([this] { saving_ = false; });

    const std::string path = safe_file->Path();
    TSharedSaveResult saved;
    try {
        if (!SaveSafe(kBackgroundLockWait, saved)) {
            unsaved_since_.reset();
            return;
        }
    } catch (const EFInUseError&) {
        save_timer_->start(pauseBeforeSave);  // another program is saving: soon again
        return;
    } catch (const Exception&) {
        // In the notice, not a box: the user may be typing. "Close" tells
        // again in a box, as the user then asked to save.
        save_timer_->start(kRetryAfterFailure);
        const QString text = EscapedErrorText(std::current_exception());
        ShowSaveState(TSaveState::Failed, text);
        if (!std::exchange(background_error_shown_, true))
            notice_->Show(text, QCoreApplication::applicationName(), TMsgIcon::Stop);
        return;
    }
    background_error_shown_ = false;
    if (saved.outcome == TSharedSaveResult::Outcome::SavedBeside)
        ShowFileName("Safe file: ", FileNameText(saved.besidePath));
    const TSaveReport report = SaveReportOf(saved, path, true);
    if (!report.text.isEmpty())
        notice_->Show(report.text, report.caption, report.icon);
}

void TSafePage::TakeOutsideChanges()
{
    if (!safe_file || saving_ || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    const std::string path = safe_file->Path();
    const QFileInfo info(FileNameText(path));
    const TFileStamp stamp{info.exists() ? info.size() : -1, info.lastModified()};
    // A change within the same second and of the same size leaves the stamp
    // as it was: the file is read now and then all the same.
    if (stamp == watched_stamp_ && ++unread_watches_ < kWatchesBetweenReads)
        return;
    unread_watches_ = 0;
    TSafeFileSeen now;
    try {
        now = ReadShared(path, kBackgroundLockWait);
    } catch (const Exception&) {
        return;  // locked or unreadable for the moment: the next look
    }
    watched_stamp_ = stamp;
    if (!now || now == safe_seen_)
        return;
    // None: it no longer opens with this key; the next save keeps it as it
    // is and writes beside it.
    const std::optional<TSafeMergeReport> merged = MergeSafes(safe_seen_, *safe_file, *now);
    if (!merged)
        return;
    safe_seen_ = std::move(now);
    ShowItemsAfterMerge(*merged);
    if (!merged->Empty())
        notice_->Show(
            MergeText(*merged, path, " was changed by another program. Its changes are shown here, item by item:"),
            "Information", TMsgIcon::Information);
    if (HasUnsavedChanges(*safe_file, safe_seen_))
        ChangeMade();
}

void TSafePage::ShowItemsAfterMerge(const TSafeMergeReport& merged)
{
    const bool wasShowing = std::exchange(showing_merge_, true);
    const TScopeExit done([this, wasShowing] { showing_merge_ = wasShowing; });
    const std::optional<std::string> selected =
        selected_item_ ? std::optional<std::string>(NameOf(selected_item_)) : std::nullopt;
    const QString toolTip = items_->toolTip();
    selected_item_ = nullptr;
    {
        const QSignalBlocker blocker(items_);
        items_->clear();
    }
    for (const std::string& name : safe_file->Names())
        AppendName(name);
    {
        const QSignalBlocker blocker(items_);
        items_->Filter(items_->FilterText());
    }
    if (!selected)
        return;
    const auto& names = safe_file->Names();
    const auto at = std::find(names.begin(), names.end(), *selected);
    if (at == names.end()) {
        Deselect();  // deleted by the other program: the memo's text belongs to no item
        return;
    }
    const int row = static_cast<int>(at - names.begin());
    if (std::find(merged.changed.begin(), merged.changed.end(), *selected) != merged.changed.end()) {
        SelectRow(row);  // shows the value the other program gave it
        return;
    }
    // The memo is left alone, its cursor and its undo with it.
    {
        const QSignalBlocker blocker(items_);
        items_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    selected_item_ = items_->item(row);
    items_->setToolTip(toolTip);
}

TSafePage::TSaveReport TSafePage::SaveReportOf(const TSharedSaveResult& result, const std::string& path, bool stillOpen)
{
    switch (result.outcome) {
    case TSharedSaveResult::Outcome::Saved:
        break;
    case TSharedSaveResult::Outcome::Merged:
        return {MergeText(result.merged, path), "Information", TMsgIcon::Information};
    case TSharedSaveResult::Outcome::SavedBeside:
        return {PathText(path) +
                    " was changed by another program and no longer opens with this password and method, so "
                    "nothing was written over it. The safe as it is here was saved as " +
                    PathText(result.besidePath) + " instead." + (stillOpen ? " The page goes on with that file." : ""),
                "Error", TMsgIcon::Stop};
    }
    return {};
}

void TSafePage::ReportSave(const TSharedSaveResult& result, const std::string& path, bool stillOpen)
{
    const TSaveReport report = SaveReportOf(result, path, stillOpen);
    if (!report.text.isEmpty())
        MessageBox(report.text, report.caption, report.icon);
}

}  // namespace sealwick
