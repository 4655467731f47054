// Several files at once on "File Cryptography": dropped together or chosen
// together they queue up in `file_name`, and "Encrypt" or "Decrypt" works
// through all of them, goes on after a failure and reports every failure and
// a summary at the end.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "WindowFixture.h"
#include "platform/Messages.h"
#include "window/widgets/PasswordEdit.h"

using namespace sealwick;

class FileQueueTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        form->pages->SetCurrentIndex(2);
        Type(form->file_page->password, QStringLiteral("pw"));
    }
    // Files `names` written into the scratch folder; their full paths.
    QStringList Inputs(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names) {
            paths << Path(name);
            WriteFile(paths.back(), "content of " + name.toStdString());
        }
        return paths;
    }
    void Run(QPushButton* button)
    {
        ConfirmFilePassword(button);
        Click(button);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->file_page->work->Busy(); }, 10000));
    }
    static QString Quoted(const QStringList& paths)
    {
        QStringList quoted;
        for (const QString& path : paths)
            quoted << u'"' + QDir::toNativeSeparators(path) + u'"';
        return quoted.join(u' ');
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// Dropped on the page or on the edit, or chosen in "Select...": the edit
// shows the queue, and both buttons work through all of it.
TEST_F(FileQueueTest, SeveralFilesDroppedOrChosenAreAllLockedAndUnlocked)
{
    const QStringList paths = Inputs({QStringLiteral("a.txt"), QStringLiteral("b c.doc"), QStringLiteral("d")});
    const std::function<void()> chooses[] = {
        [&] { ASSERT_TRUE(Drop(form->file_tab, paths)); },
        [&] { ASSERT_TRUE(Drop(form->file_page->file_name, paths)); },
        [&] {
            DialogSeam::QueueFileNames(paths);
            Click(form->file_page->select_button);
            EXPECT_TRUE(DialogSeam::FileRequests().back().several);
        },
    };
    for (const auto& choose : chooses) {
        form->file_page->file_name->setText(QStringLiteral("before"));
        choose();
        EXPECT_EQ(form->file_page->file_name->text(), Quoted(paths));

        Run(form->file_page->encrypt_button);
        EXPECT_EQ(TakeNotice(),
                  QStringList{QStringLiteral("Information: 3 files have been locked. ") + kOriginalsKept});
        QStringList locked;
        for (const QString& path : paths)
            locked << path + QStringLiteral(".locked");
        ASSERT_TRUE(Drop(form->file_tab, locked));
        Run(form->file_page->decrypt_button);
        EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral(
                                    "Information: 3 files have been unlocked. Locked files have not been removed")});
        for (const QString& path : paths)
            EXPECT_EQ(ReadFile(path + QStringLiteral(".locked.unlocked")), ReadFile(path));
        for (const QString& path : locked) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral(".unlocked"));
        }
    }
}

// One failure does not stop the queue: the next files are still done, and
// the end reports every failure with its file's name, and a summary, in the
// error box. Beyond ten failures the rest are in the box's details.
TEST_F(FileQueueTest, FailuresAreAllReportedAndTheQueueGoesOn)
{
    const QStringList good = Inputs({QStringLiteral("one"), QStringLiteral("two")});
    const QString missing = QDir::toNativeSeparators(Path(QStringLiteral("missing")));
    ASSERT_TRUE(Drop(form->file_tab, {good[0], missing, good[1]}));
    Run(form->file_page->encrypt_button);
    const DialogSeam::Message shown = FileNotice();
    EXPECT_EQ(shown.caption, QStringLiteral("Sealwick"));
    EXPECT_EQ(shown.icon, TMsgIcon::Stop);
    const QStringList lines = shown.text.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << shown.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("2 of 3 files have been locked. ") + kOriginalsKept);
    EXPECT_EQ(lines[2], QStringLiteral("Not locked:"));
    EXPECT_TRUE(lines[3].startsWith(missing + QStringLiteral(": ") + kCannotOpenFile + missing))
        << lines[3].toStdString();
    EXPECT_TRUE(shown.details.isEmpty());
    TakeNotice();
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("one"), QStringLiteral("one.locked"), QStringLiteral("two"),
                                    QStringLiteral("two.locked")}));

    // Twelve that fail and one that is done.
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QDir::toNativeSeparators(Path(QStringLiteral("gone%1").arg(i)));
    many << good[0] + QStringLiteral(".locked");
    ASSERT_TRUE(Drop(form->file_tab, many));
    Run(form->file_page->decrypt_button);
    const DialogSeam::Message more = FileNotice();
    EXPECT_TRUE(more.text.startsWith(
        QStringLiteral("1 of 13 files has been unlocked. Locked files have not been removed\n\nNot unlocked:\n")));
    EXPECT_TRUE(more.text.endsWith(QStringLiteral("\nand 2 more (see the details)"))) << more.text.toStdString();
    EXPECT_TRUE(more.text.contains(many[9] + u':'));
    EXPECT_FALSE(more.text.contains(many[10] + u':'));
    EXPECT_EQ(more.details.split(u'\n').size(), 12);
    EXPECT_TRUE(more.details.contains(many[11] + u':'));
    TakeNotice();
    EXPECT_EQ(ReadFile(good[0] + QStringLiteral(".locked.unlocked")), ReadFile(good[0]));
}

// The queue lives only while the edit shows it: a key typed into the edit
// makes its text one name again, used as typed; one file dropped or chosen
// is one name, shown as it stands.
TEST_F(FileQueueTest, EditingTheQueueOrChoosingOneFileMakesOneName)
{
    const QStringList paths = Inputs({QStringLiteral("x"), QStringLiteral("y")});
    ASSERT_TRUE(Drop(form->file_tab, paths));
    Type(form->file_page->file_name, QStringLiteral(" "));
    const QString typed = Quoted(paths) + u' ';
    EXPECT_EQ(form->file_page->file_name->text(), typed);
    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice().size(), 1);
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));  // "x" "y"  is no file

    DialogSeam::QueueFileNames({paths[1]});
    Click(form->file_page->select_button);
    EXPECT_EQ(form->file_page->file_name->text(), QDir::toNativeSeparators(paths[1]));
    Run(form->file_page->encrypt_button);
    EXPECT_EQ(TakeNotice(), QStringList{QStringLiteral("Information: ") + QDir::toNativeSeparators(paths[1]) +
                                        QStringLiteral(" has been locked. Original file has not been overwritten")});
}
