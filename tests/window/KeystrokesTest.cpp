// Keys typed at speed, with the real dialogs: each key comes in through the
// window system at its own moment, as a keyboard sends it, whatever the
// window is doing. A modal box that opened meanwhile would block the window,
// and the keys that come while it is up would be lost.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>

#include "safe/SafeFile.h"
#include "window/Dialogs.h"
#include "window/MainWindow.h"
#include "window/TextBytes.h"
#include "window/pages/DecryptPage.h"
#include "window/pages/EncryptPage.h"
#include "window/pages/FilePage.h"
#include "window/pages/FileWork.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Memo.h"
#include "window/widgets/Notice.h"
#include "window/widgets/PageControl.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;
using namespace std::chrono_literals;

namespace {

constexpr int kKeyGapMs = 15;

// Sends `text` to `window` one key every `gapMs` from now on.
void TypeAtSpeed(QWindow* window, const QString& text, int gapMs)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        QTimer::singleShot(static_cast<int>(gapMs * (i + 1)), window,
                           [window, key = text[i].toLatin1()] { QTest::keyClick(window, key); });
}

// The items of the safe at `path` under "pw", name and value, in file order.
std::vector<std::pair<std::string, std::string>> ItemsIn(const QString& path)
{
    std::optional<TSafeFile> safe;
    TSafeFile::Open(FileNameBytes(path), TMethod::Blowfish, "pw", safe);
    std::vector<std::pair<std::string, std::string>> items;
    if (safe)
        for (const std::string& name : safe->Names())
            items.emplace_back(name, safe->Show(name));
    return items;
}

}  // namespace

class KeystrokesTest : public testing::Test {
protected:
    void SetUp() override
    {
        DialogSeam::End();
        form = std::make_unique<TMainWindow>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form.reset();
        TSafePage::SetBackgroundSaveDelays(1500ms, 5000ms);
        TSafePage::SetWatchInterval(2000ms);
        TFileWork::SetStepHook(nullptr);
    }
    // Types `text` into `edit`, a key every `gapMs`, and waits until every
    // key was sent; a box that opened is counted and closed, as a user would
    // close it at last.
    void Type(QWidget* edit, const QString& text, int gapMs = kKeyGapMs)
    {
        edit->setFocus();
        bool sent = false;
        TypeAtSpeed(form->windowHandle(), text, gapMs);
        QTimer::singleShot(static_cast<int>(gapMs * (text.size() + 2)), form.get(), [&sent] { sent = true; });
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [this, &sent] {
            if (!sent)
                return;
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++boxes;
                modal->close();
            }
        });
        closer.start(5);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sent && !QApplication::activeModalWidget(); }, 20000));
    }

    // The safe page with the safe at `path` open under "pw", its first item
    // selected.
    void OpenSafe(const QString& path)
    {
        form->pages->SetCurrentIndex(3);
        form->safe_page->password->setText(QStringLiteral("pw"));
        form->safe_page->SetPendingSafe(path);
        form->safe_page->OpenOrCloseSafe();
        Keys()->setCurrentRow(0);
        ASSERT_EQ(Keys()->count(), 1);
    }
    QListWidget* Keys() const { return form->findChild<QListWidget*>(QStringLiteral("safe_keys")); }
    QPlainTextEdit* Value() const { return form->findChild<QPlainTextEdit*>(QStringLiteral("safe_value")); }
    QStringList Listed() const
    {
        QStringList names;
        for (int row = 0; row < Keys()->count(); ++row)
            names << Keys()->item(row)->text();
        return names;
    }

    std::unique_ptr<TMainWindow> form;
    int boxes = 0;
};

// "secret" typed into the password box of page 2 while the encrypted text is
// empty (and then while it is malformed): all six keys arrive, no box.
TEST_F(KeystrokesTest, EveryKeyTypedIntoPageTwoArrives)
{
    form->pages->SetCurrentIndex(1);
    Type(form->decrypt_page->password, QStringLiteral("secret"));
    EXPECT_EQ(form->decrypt_page->password->text(), QStringLiteral("secret"));
    EXPECT_EQ(boxes, 0);

    Type(form->decrypt_page->encrypted, QStringLiteral("U2FsdGVkX1"));
    EXPECT_EQ(form->decrypt_page->encrypted->Text(), QStringLiteral("U2FsdGVkX1"));
    EXPECT_EQ(boxes, 0);
}

// A value typed while sealwick-cli changes the safe twice, the second time
// right after the page took the first change in: the merges happen while
// keys come, every key lands in the value, and the page saves it all, with
// both outside items, once the typing pauses.
TEST_F(KeystrokesTest, EveryKeyOfAValueLandsWhileAnotherProgramChangesTheSafe)
{
    constexpr int kGapMs = 40;
    TSafePage::SetBackgroundSaveDelays(150ms, 500ms);
    TSafePage::SetWatchInterval(100ms);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shared.sfe"));
    {
        TSafeFile made = TSafeFile::Create(FileNameBytes(path), TMethod::Blowfish, "pw");
        made.Store("mine", "");
        made.Save();
    }
    OpenSafe(path);

    // The other program, started as the keys come.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SW_KEYS_PASSWORD"), QStringLiteral("pw"));
    std::vector<std::unique_ptr<QProcess>> runs;
    const auto setElsewhere = [&](const QString& name) {
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(environment);
        run->start(QStringLiteral(SEALWICK_CLI_PATH),
                   {QStringLiteral("--password-env"), QStringLiteral("SW_KEYS_PASSWORD"), QStringLiteral("-q"),
                    QStringLiteral("safe"), QStringLiteral("set"), path, name});
        run->write("there");
        run->closeWriteChannel();
        runs.push_back(std::move(run));
    };
    QTimer::singleShot(5 * kGapMs, form.get(), [&] { setElsewhere(QStringLiteral("first")); });
    QTimer next;
    QObject::connect(&next, &QTimer::timeout, [&] {
        if (Listed().contains(QStringLiteral("first"))) {
            next.stop();
            setElsewhere(QStringLiteral("second"));
        }
    });
    next.start(10);

    const QString typed = QStringLiteral("typed-while-another-program-saves-the-file");
    Type(Value(), typed, kGapMs);
    for (const auto& run : runs)
        EXPECT_TRUE(run->state() == QProcess::NotRunning || run->waitForFinished(10000));
    EXPECT_EQ(runs.size(), 2u) << "the first change came in while the keys came";
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(Value()->toPlainText().toStdString(), typed.toStdString());
    EXPECT_EQ(Keys()->currentRow(), 0);

    // Saved on schedule: within the pause after the last key, with nothing
    // of the other program's lost.
    const std::vector<std::pair<std::string, std::string>> all{
        {"mine", typed.toStdString()}, {"first", "there"}, {"second", "there"}};
    EXPECT_TRUE(QTest::qWaitFor([&] { return ItemsIn(path) == all; }, 3000));
    EXPECT_EQ(Value()->toPlainText().toStdString(), typed.toStdString());
    EXPECT_EQ(boxes, 0);
}

// A message typed on "Basic Encryption" while a file encryption on
// "File Cryptography" ends: its "has been locked" report waits on the file
// page, and no key is lost to it.
TEST_F(KeystrokesTest, EveryKeyOnBasicEncryptionLandsWhileFileWorkEnds)
{
    constexpr int kGapMs = 40;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.bin"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4 << 20, 'x'));
    }
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> working{false};
    TFileWork::SetStepHook([&](std::size_t) {
        working = true;
        released.wait();
    });
    struct Release {
        std::promise<void>& promise;
        ~Release()
        {
            try {
                promise.set_value();
            } catch (const std::future_error&) {}
        }
    } releaseAtEnd{release};

    // Encrypt, the password typed again in the real dialog.
    form->pages->SetCurrentIndex(2);
    form->file_page->password->setText(QStringLiteral("pw"));
    form->file_page->file_name->setText(path);
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* edit = modal->findChild<QLineEdit*>()) {
                again.stop();
                edit->setText(QStringLiteral("pw"));
                qobject_cast<QDialog*>(modal)->accept();
            }
    });
    again.start(10);
    form->file_page->EncryptFiles();
    ASSERT_TRUE(QTest::qWaitFor([&] { return working.load(); }, 10000));

    form->pages->SetCurrentIndex(0);
    QTimer::singleShot(8 * kGapMs, form.get(), [&] { release.set_value(); });
    const QString typed = QStringLiteral("typed while the file is locked");
    Type(form->encrypt_page->message, typed, kGapMs);
    EXPECT_FALSE(form->file_page->work->Busy());
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(form->encrypt_page->message->Text().toStdString(), typed.toStdString());
    EXPECT_TRUE(form->file_page->notice->Text().endsWith(
        QStringLiteral(" has been locked. Original file has not been overwritten")))
        << form->file_page->notice->Text().toStdString();
}
