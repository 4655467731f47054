// The "My Safe" page with safes of 1,000 to 100,000 items, driven through its
// real widgets on the offscreen platform: "Open Safe" from the click to the
// filled and laid-out list, selecting an item with the arrow keys, one
// keystroke in the value memo for values of 100 B to 100 KiB, one in the
// filter, and a letter typed on the list. Opening should grow linearly with
// the items; selecting and typing in the memo should not grow with them at
// all, typing only with the value.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Operations.h"
#include "safe/SafeFile.h"
#include "window/Application.h"
#include "window/Dialogs.h"
#include "window/pages/SafePage.h"

using namespace sealwick;

namespace {

constexpr TMethod kMethod = TMethod::Rijndael;
const QString kPassword = "bench123";

// The page in a bare area, as the window holds it, with the safes it opens.
class TBench {
public:
    TBench()
    {
        if (!folder_.isValid())
            throw std::runtime_error("no temporary folder");
        top_.resize(883, 463);
        password_ = new QLineEdit(&top_);
        password_->setObjectName("safe_password");
        password_->setMaxLength(8);
        password_->setGeometry(64, 80, 121, 18);
        new TSafePage(&top_, password_);
        top_.show();
        if (!QTest::qWaitForWindowExposed(&top_))
            throw std::runtime_error("the page is not shown");
        DialogSeam::Begin();
        password_->setText(kPassword);
        QRadioButton* method = top_.findChildren<QRadioButton*>().at(index_of(kMethod));
        QTest::mouseClick(method, Qt::LeftButton, {}, QPoint(5, method->height() / 2));
        keys_ = top_.findChild<QListWidget*>("safe_keys");
        value_ = top_.findChild<QPlainTextEdit*>("safe_value");
        open_ = top_.findChild<QPushButton*>("btn_safe");
    }
    ~TBench() { DialogSeam::End(); }

    QListWidget* Keys() const { return keys_; }
    QLineEdit* Filter() const { return top_.findChild<QLineEdit*>("safe_filter"); }
    QPlainTextEdit* Value() const { return value_; }

    // "Open Safe" on the safe of `items` items, until the list is shown.
    void Open(int items)
    {
        DialogSeam::QueueFileName(SafeOf(items));
        QTest::mouseClick(open_, Qt::LeftButton);
        QApplication::processEvents();  // the list's layout and paint
        if (keys_->count() != items || open_->text() != "&Close")
            throw std::runtime_error("the safe did not open");
        if (keys_->verticalScrollBar()->maximum() < items / 2)
            throw std::runtime_error("the list was not laid out");
        open_items_ = items;
    }
    void Close()
    {
        QTest::mouseClick(open_, Qt::LeftButton);
        QApplication::processEvents();
        open_items_ = 0;
    }
    void EnsureOpen(int items)
    {
        if (open_items_ == items)
            return;
        if (open_items_ != 0)
            Close();
        Open(items);
    }
    void Select(int row)
    {
        keys_->setFocus();
        keys_->setCurrentRow(row);
        QApplication::processEvents();
    }

private:
    // A saved safe of `items` items, written once per size.
    QString SafeOf(int items)
    {
        QString& path = paths_[items];
        if (path.isEmpty()) {
            path = folder_.filePath(QString("safe%1.sfe").arg(items));
            TSafeFile safe = TSafeFile::Create(path.toStdString(), kMethod, kPassword.toStdString());
            for (int i = 0; i < items; ++i)
                safe.Store("account " + std::to_string(i), "password value " + std::to_string(i * 7919));
            safe.Save();
        }
        return path;
    }

    QTemporaryDir folder_;
    QWidget top_;
    QLineEdit* password_ = nullptr;
    QListWidget* keys_ = nullptr;
    QPlainTextEdit* value_ = nullptr;
    QPushButton* open_ = nullptr;
    std::map<int, QString> paths_;
    int open_items_ = 0;
};

// Made in main, inside the application's lifetime.
std::unique_ptr<TBench> the_bench;

TBench& Bench()
{
    if (!the_bench)
        the_bench = std::make_unique<TBench>();
    return *the_bench;
}

void BM_OpenSafe(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TBench& bench = Bench();
    bench.EnsureOpen(items);  // writes the safe outside the timing
    for (auto _ : state) {
        bench.Close();
        const auto start = std::chrono::steady_clock::now();
        bench.Open(items);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetComplexityN(items);
}

// Down and up between two rows in the middle of the list.
void BM_SelectItem(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TBench& bench = Bench();
    bench.EnsureOpen(items);
    bench.Select(items / 2);
    bool down = true;
    for (auto _ : state) {
        QTest::keyClick(bench.Keys(), down ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
        down = !down;
    }
    if (bench.Value()->toPlainText().isEmpty())
        state.SkipWithError("no value shown");
}

// A note of lines 64 characters long, about `bytes` in all with their CR LF
// line ends as stored.
QString ValueOf(int bytes)
{
    QString value;
    while (value.size() < bytes)
        value += QString(64, QChar(char16_t(u'a' + value.size() % 7))) + "\n";
    value.truncate(bytes);
    return value;
}

// One typed character, then one Backspace: each a keystroke that stores the
// whole value again.
void BM_Keystroke(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TBench& bench = Bench();
    bench.EnsureOpen(items);
    const int row = items / 3;
    bench.Select(row);
    QPlainTextEdit* memo = bench.Value();
    const QString original = memo->toPlainText();
    const QString value = ValueOf(static_cast<int>(state.range(1)));
    memo->setPlainText(value);
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    bool type = true;
    for (auto _ : state) {
        QTest::keyClick(memo, type ? Qt::Key_A : Qt::Key_Backspace);
        QApplication::processEvents();
        type = !type;
    }
    // Shown again from the safe: what was typed last has been stored.
    bench.Select(row + 1);
    bench.Select(row);
    if (memo->toPlainText() != (type ? value : value + "a"))
        state.SkipWithError("the keystrokes were not stored");
    memo->setPlainText(original);  // the safe as it was written
    state.SetBytesProcessed(state.iterations() * state.range(1));
}

// One keystroke in the filter (Ctrl+F), from the cycle "4", "42", "427"
// and back by Backspace: the first and last look at every name, the others
// only at the names still shown (or still hidden).
void BM_FilterKeystroke(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    TBench& bench = Bench();
    bench.EnsureOpen(items);
    QLineEdit* filter = bench.Filter();
    filter->setFocus();
    const Qt::Key keys[] = {Qt::Key_4, Qt::Key_2, Qt::Key_7, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    std::size_t step = 0;
    for (auto _ : state) {
        QTest::keyClick(filter, keys[step]);
        QApplication::processEvents();  // the list laid out and painted again
        step = (step + 1) % std::size(keys);
    }
    filter->clear();
    QApplication::processEvents();
}

// One letter typed on the list that no name starts with, so that every
// name is looked at: ours (which skips what the filter hides) against the
// list's own search in Qt.
void BM_TypeToFind(benchmark::State& state)
{
    const int items = static_cast<int>(state.range(0));
    const bool own = state.range(1) != 0;
    TBench& bench = Bench();
    bench.EnsureOpen(items);
    bench.Select(items / 2);
    QListWidget* keys = bench.Keys();
    for (auto _ : state) {
        if (own)
            keys->keyboardSearch("z");
        else
            keys->QListWidget::keyboardSearch("z");
        QApplication::processEvents();
    }
    if (keys->currentRow() != items / 2)
        state.SkipWithError("a name was found");
    state.SetLabel(own ? "own" : "Qt's");
}

}  // namespace

BENCHMARK(BM_OpenSafe)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SelectItem)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{1000, 10000, 100000}, {100, 10 * 1024, 100 * 1024}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FilterKeystroke)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TypeToFind)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    the_bench.reset();
    return 0;
}
