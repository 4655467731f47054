// "File Cryptography" while the work runs: the progress box, Cancel, the
// guard against a second operation and closing the window meanwhile. The
// worker is held at its first progress report until the test lets it go.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "WindowFixture.h"
#include "engine/Operations.h"
#include "platform/Messages.h"
#include "window/ProgressBox.h"
#include "window/pages/FileWork.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

namespace {

// Holds the worker until Open.
class TGate {
public:
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool Reached()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

constexpr std::int64_t kThreshold = 64 * 1024;

}  // namespace

class FileWorkTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->pages->SetCurrentIndex(2);
        TFileWork::SetDialogThreshold(kThreshold);
        TFileWork::SetStepHook([this](std::size_t) { gate->Wait(); });
        Type(form->file_page->password, QStringLiteral("pw"));
    }
    void TearDown() override
    {
        gate->Open();
        WindowTest::TearDown();
        TFileWork::SetStepHook(nullptr);
        TFileWork::SetDialogThreshold(TFileWork::kDialogThreshold);
    }
    // A file of `size` bytes named `name`, chosen on the page.
    QString Input(const QString& name, std::size_t size)
    {
        const QString path = Path(name);
        WriteFile(path, std::string(size, 'x'));
        form->file_page->file_name->setText(path);
        return path;
    }
    // Clicks `button` and waits until the worker is held.
    void StartHeld(QPushButton* button)
    {
        ConfirmFilePassword(button);
        Click(button);
        EXPECT_TRUE(QTest::qWaitFor([this] { return gate->Reached(); }, 10000));
        QApplication::processEvents();
    }
    void WaitForEnd()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 10000));
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    std::unique_ptr<TGate> gate = std::make_unique<TGate>();
};

// Only a file above the threshold gets the box; for both the buttons are
// disabled meanwhile, a second start is refused, and the message comes at
// the end.
TEST_F(FileWorkTest, ProgressBoxForALargeFileOnlyAndNoSecondOperation)
{
    const struct {
        std::size_t size;
        bool box;
    } cases[] = {{1000, false}, {kThreshold, false}, {3 * kThreshold, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        gate = std::make_unique<TGate>();
        const QString path = Input(QStringLiteral("in.bin"), c.size);
        QFile::remove(path + QStringLiteral(".locked"));
        StartHeld(form->file_page->encrypt_button);

        auto* box = qobject_cast<TProgressBox*>(form->file_page->work->ProgressBox());
        EXPECT_EQ(box != nullptr, c.box);
        if (box) {
            EXPECT_TRUE(box->isVisible());
        }
        for (QPushButton* button :
             {form->file_page->encrypt_button, form->file_page->decrypt_button, form->file_page->select_button})
            EXPECT_FALSE(button->isEnabled());
        form->file_page->DecryptFiles();  // what a click would run, were the button enabled
        EXPECT_TRUE(TakeMessages().isEmpty());

        gate->Open();
        WaitForEnd();
        EXPECT_EQ(TakeNotice(),
                  QStringList{QStringLiteral("Information: ") + path +
                              QStringLiteral(" has been locked. Original file has not been overwritten")});
        EXPECT_EQ(ReadFile(path + QStringLiteral(".locked")).size(), (c.size / 8 + 1) * 8);
        EXPECT_EQ(form->file_page->work->ProgressBox(), nullptr);
        EXPECT_TRUE(form->file_page->encrypt_button->isEnabled());
        // The focus is back on the button once the window is active again
        // (here no window manager activates it after the box).
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return form->file_page->encrypt_button->hasFocus(); }, 1000));
        EXPECT_TRUE(form->file_page->select_button->isEnabled());
        EXPECT_EQ(Files(), (QStringList{QStringLiteral("in.bin"), QStringLiteral("in.bin.locked")}));
    }
}

// Cancel, by its button or by Escape: no output under the final name, an
// existing one as it was, no temporary file left, and no message at all.
TEST_F(FileWorkTest, CancelLeavesNoOutputAndAnExistingOneIntact)
{
    const struct {
        bool existing;
        bool escape;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing * 2 + c.escape);
        gate = std::make_unique<TGate>();
        const QString path = Input(QStringLiteral("big.doc"), 3 * kThreshold);
        const QString output = path + QStringLiteral(".locked");
        QFile::remove(output);
        if (c.existing)
            WriteFile(output, "earlier output");
        StartHeld(form->file_page->encrypt_button);
        auto* box = qobject_cast<TProgressBox*>(form->file_page->work->ProgressBox());
        ASSERT_NE(box, nullptr);
        if (c.escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(box->CancelButton()->isEnabled());  // asked once; the box waits for the stop

        gate->Open();
        WaitForEnd();
        EXPECT_TRUE(TakeMessages().isEmpty());
        EXPECT_EQ(ReadFile(output), c.existing ? "earlier output" : "<missing>");
        EXPECT_EQ(Files().size(), c.existing ? 2 : 1) << Files().join(u' ').toStdString();
        EXPECT_EQ(form->file_page->work->ProgressBox(), nullptr);
        EXPECT_TRUE(form->file_page->encrypt_button->isEnabled());
    }
}

// Errors raised on the worker reach the error box, also behind the progress
// box, and a file the engine cannot open shows its error without a box.
TEST_F(FileWorkTest, ErrorsOfTheWorkReachTheErrorBox)
{
    const QString path = Input(QStringLiteral("big.bin"), 3 * kThreshold);
    QDir(dir.path()).mkdir(QStringLiteral("big.bin.locked"));  // the output cannot be created
    gate->Open();
    ConfirmFilePassword(form->file_page->encrypt_button);
    Click(form->file_page->encrypt_button);
    WaitForEnd();
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Sealwick: ") + kCannotCreateFile + path +
                                        QStringLiteral(".locked: Is a directory.")});

    const QString wrong = Path(QStringLiteral("big.bin.locked"));
    form->file_page->file_name->setText(wrong);
    Click(form->file_page->decrypt_button);
    WaitForEnd();
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Sealwick: ") + kCannotOpenFile + wrong +
                                        QStringLiteral(": Is a directory.")});
    EXPECT_TRUE(form->file_page->decrypt_button->isEnabled());
}

// Closing the window cancels the work and waits for it to stop: the window
// closes, nothing is reported, and no output is put in place.
TEST_F(FileWorkTest, ClosingTheWindowCancelsTheWork)
{
    for (const std::size_t size : {std::size_t{1000}, std::size_t{3 * kThreshold}}) {
        SCOPED_TRACE(size);
        gate = std::make_unique<TGate>();
        const QString path = Input(QStringLiteral("c.bin"), size);
        StartHeld(form->file_page->encrypt_button);
        // The close waits for the worker, which the gate holds a little longer.
        std::thread opener([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            gate->Open();
        });
        EXPECT_TRUE(form->close());
        opener.join();
        EXPECT_FALSE(form->file_page->work->Busy());
        EXPECT_TRUE(TakeMessages().isEmpty());
        EXPECT_EQ(Files(), QStringList{QStringLiteral("c.bin")});
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
}

// While the box is up the window is not blocked: keys typed on the keyboard
// still reach it (as a close request from the window manager does, which a
// modal box would have dropped), and another page can be used meanwhile.
// Only the file page's buttons, its file name and drops wait.
TEST_F(FileWorkTest, WindowIsNotBlockedByTheProgressBox)
{
    const QString path = Input(QStringLiteral("big.bin"), 3 * kThreshold);
    StartHeld(form->file_page->encrypt_button);
    ASSERT_NE(form->file_page->work->ProgressBox(), nullptr);
    EXPECT_FALSE(form->file_page->file_name->isEnabled());

    form->pages->SetCurrentIndex(0);
    QApplication::setActiveWindow(form.get());
    form->encrypt_page->password->setFocus();
    for (const char key : {'k', 'e', 'y'})
        QTest::keyClick(form->windowHandle(), key);
    EXPECT_EQ(form->encrypt_page->password->text(), QStringLiteral("key"));

    form->file_page->SetFileNames({Path(QStringLiteral("other"))});  // a drop, say
    EXPECT_EQ(form->file_page->file_name->text(), path);
    gate->Open();
    WaitForEnd();
    EXPECT_TRUE(form->file_page->file_name->isEnabled());
    EXPECT_EQ(TakeNotice().size(), 1);
}

// Several files above the threshold in all share one box, which names the
// file in work; Cancel stops the file in work (no output) and begins no
// other, and the report says what was done before.
TEST_F(FileWorkTest, QueueSharesOneBoxAndCancelEndsIt)
{
    // Files large enough to be worked on one after another.
    QStringList paths;
    for (const char* name : {"q1", "q2", "q3"}) {
        paths << Path(QString::fromLatin1(name));
        WriteFile(paths.back(), std::string(kLoneFileBytes, 'q'));
    }
    form->file_page->SetFileNames(paths);
    // The gate holds the work once the first file is written.
    TFileWork::SetStepHook([this](std::size_t file) {
        if (file > 0)
            gate->Wait();
    });
    ConfirmFilePassword(form->file_page->encrypt_button);
    Click(form->file_page->encrypt_button);
    ASSERT_TRUE(QTest::qWaitFor([this] { return gate->Reached(); }, 10000));
    auto* box = qobject_cast<TProgressBox*>(form->file_page->work->ProgressBox());
    ASSERT_NE(box, nullptr);
    const QString second = QStringLiteral("Encrypting ") + paths[1] + QStringLiteral(" (2 of 3)");
    EXPECT_TRUE(QTest::qWaitFor(
        [box, &second] {
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == second)
                    return true;
            return false;
        },
        2000));
    QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
    gate->Open();
    WaitForEnd();
    EXPECT_EQ(TakeNotice(),
              QStringList{QStringLiteral("Information: 1 of 3 files has been locked. Original files have not been "
                                         "overwritten\n\nNot locked after Cancel: 2 files")});
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("q1"), QStringLiteral("q1.locked"), QStringLiteral("q2"),
                                    QStringLiteral("q3")}));
}

// A close that the safe page turns down (its safe cannot be saved and the
// user stays) leaves the file work running; the next close stops it.
TEST_F(FileWorkTest, CloseTurnedDownByTheSafePageLeavesTheWorkRunning)
{
    const QString folder = OpenSafeThatCannotBeSaved();

    const QString path = Input(QStringLiteral("w.bin"), 3 * kThreshold);
    StartHeld(form->file_page->encrypt_button);
    EXPECT_FALSE(form->close());  // no answer queued: the question's Cancel
    EXPECT_EQ(DialogSeam::Questions().size(), 1u);
    EXPECT_TRUE(form->file_page->work->Busy());
    gate->Open();
    WaitForEnd();
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ") + path +
                                        QStringLiteral(" has been locked. Original file has not been overwritten")});
    EXPECT_EQ(ReadFile(path + QStringLiteral(".locked")).size(), (3 * kThreshold / 8 + 1) * 8);
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(form->close());
}
