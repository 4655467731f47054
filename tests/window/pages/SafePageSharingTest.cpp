// The page against a safe file that another program changes while the page
// has it open: every save merges, a file that no longer opens is kept, and
// edits reach the file in the background.
#include "SafePageFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <functional>

#include "engine/Operations.h"
#include "platform/FileFaults.h"
#include "platform/FileLock.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"
#include "window/TextBytes.h"
#include "window/widgets/Notice.h"

using namespace sealwick;

namespace {

using namespace std::chrono_literals;

class SharedSafePage : public SafePageTest {
protected:
    void TearDown() override
    {
        SafePageTest::TearDown();
        TSafePage::SetBackgroundSaveDelays(1500ms, 5000ms);
        TSafePage::SetWatchInterval(2000ms);
    }

    // What the page reports on its own, without a box.
    TNotice* Notice() const { return Control<TNotice>("safe_notice"); }
    QString SaveState() const { return Control<QLabel>("safe_save_state")->accessibleDescription(); }

    // Another program writes the safe file: `items` under `password`.
    void WriteBehind(const TItems& items, const std::string& key = "pw", TMethod method = TMethod::Blowfish)
    {
        TSafeFile other = TSafeFile::Create(FileNameBytes(SafePath()), method, key);
        for (const auto& [name, value] : items)
            other.Store(name, value);
        other.Save();
    }

    void MakeSafe(const TItems& items)
    {
        WriteBehind(items);
        OpenSafe(SafePath(), "pw");
        ASSERT_TRUE(LooksOpen());
    }

    void Delete(int row)
    {
        SelectItem(row);
        DialogSeam::QueueAnswer(0);
        MenuItem("Removesafeitem1")->trigger();
    }

    // Lets the event loop run until `done` holds, for at most 5 s.
    static bool WaitFor(const std::function<bool()>& done)
    {
        for (int waited = 0; waited < 5000; waited += 20) {
            if (done())
                return true;
            QTest::qWait(20);
        }
        return done();
    }

    QString NativePath() const { return QDir::toNativeSeparators(SafePath()); }
};

}  // namespace

TEST_F(SharedSafePage, CloseMergesEveryKindOfChangeAndSaysWhat)
{
    MakeSafe({{"keep", "1"},
              {"there", "1"},
              {"gone", "1"},
              {"both", "1"},
              {"delHere", "1"},
              {"delThere", "1"},
              {"delBoth", "1"}});
    SelectItem(3);
    TypeValue("-here");  // both
    SelectItem(5);
    TypeValue("-here");  // delThere
    Delete(6);  // delBoth
    Delete(4);  // delHere
    AddItem("new here");
    WriteBehind({{"keep", "1"}, {"there", "2"}, {"both", "1-there"}, {"delHere", "1-there"}, {"new there", "x"}});

    Click("btn_safe");
    EXPECT_FALSE(LooksOpen());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw",
                                 {{"keep", "1"},
                                  {"there", "2"},
                                  {"both", "1-here"},
                                  {"delThere", "1-here"},
                                  {"new here", ""},
                                  {"delHere", "1-there"},
                                  {"new there", "x"},
                                  {"both (changed elsewhere)", "1-there"}}));
    ExpectMessage(Messages(),
                  NativePath() +
                      " was changed by another program since this page read it. Its changes and the changes made "
                      "here are merged item by item and saved:\n"
                      "- added there: \"new there\"\n"
                      "- changed there: \"there\"\n"
                      "- deleted there: \"gone\"\n"
                      "- deleted here but changed there, so kept with the new value: \"delHere\"\n"
                      "- deleted there but changed here, so kept: \"delThere\"\n"
                      "- changed on both sides: \"both\" keeps the value given here; the other program's value is "
                      "in \"both (changed elsewhere)\"",
                  "Information", TMsgIcon::Information);
}

TEST_F(SharedSafePage, AFileChangedOnlyInWaysThePageHoldsSaysNothing)
{
    MakeSafe({{"a", "1"}});
    AddItem("b");
    WriteBehind({{"a", "1"}, {"b", ""}});  // the same change, made elsewhere too
    Click("btn_safe");
    EXPECT_TRUE(Messages().empty());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "1"}, {"b", ""}}));
}

TEST_F(SharedSafePage, AFileThatNoLongerOpensIsKeptAndThePageSavedBesideIt)
{
    MakeSafe({{"a", "1"}});
    SelectItem(0);
    TypeValue("-mine");
    WriteBehind({{"a", "theirs"}}, "changed");
    const std::string behind = ReadFile(SafePath());

    // New Safe closes the open safe as Close does.
    TypePassword("pw");
    Click("btn_new_safe");
    EXPECT_FALSE(LooksOpen());
    EXPECT_EQ(ReadFile(SafePath()), behind);
    const QString copy = dir.filePath("my (conflicted copy).sfe");
    const std::string saved = ReadFile(copy);
    EXPECT_EQ(saved, SafeBytes(saved, TMethod::Blowfish, "pw", {{"a", "1-mine"}}));
    ExpectMessage(Messages(),
                  NativePath() +
                      " was changed by another program and no longer opens with this password and method, so nothing "
                      "was written over it. The safe as it is here was saved as " +
                      QDir::toNativeSeparators(copy) + " instead.",
                  "Error", TMsgIcon::Stop);
}

TEST_F(SharedSafePage, EditsReachTheFileInTheBackgroundAndMergeThere)
{
    TSafePage::SetBackgroundSaveDelays(50ms, 300ms);
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("typed");
    EXPECT_FALSE(QFileInfo::exists(SafePath())) << "not before the event loop runs";
    const auto fileHolds = [this](const TItems& items) {
        return [this, items] {
            const std::string written = ReadFile(SafePath());
            return !written.empty() && written == SafeBytes(written, TMethod::Blowfish, "pw", items);
        };
    };
    EXPECT_TRUE(WaitFor(fileHolds({{"a", "typed"}})));
    EXPECT_TRUE(LooksOpen());
    EXPECT_TRUE(Messages().empty());

    // Another program adds an item and changes none the page changes.
    WriteBehind({{"a", "typed"}, {"b", "there"}});
    TypeValue("!");
    EXPECT_TRUE(WaitFor(fileHolds({{"a", "typed!"}, {"b", "there"}})));
    EXPECT_EQ(ListedNames(), QStringList({"a", "b"}));
    EXPECT_EQ(Keys()->currentRow(), 0);
    EXPECT_EQ(Value()->toPlainText(), "typed!");
    // Told in the notice: a box would take the keys typed next.
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Notice()->Text().endsWith("- added there: \"b\"")) << Notice()->Text().toStdString();
    EXPECT_EQ(Notice()->Icon(), TMsgIcon::Information);

    // Typing goes on into the same item; "Close" saves at once.
    TypeValue("?");
    Click("btn_safe");
    EXPECT_TRUE(fileHolds({{"a", "typed!?"}, {"b", "there"}})());
}

// The selected item's value, changed elsewhere and not here, shows the new
// value after a background merge; an item deleted elsewhere leaves the memo.
TEST_F(SharedSafePage, ABackgroundMergeShowsTheSelectedItemAsItNowIs)
{
    TSafePage::SetBackgroundSaveDelays(50ms, 300ms);
    MakeSafe({{"a", "1"}, {"b", "2"}});
    AddItem("c");
    SelectItem(1);
    WriteBehind({{"a", "1"}, {"b", "two"}});
    EXPECT_TRUE(WaitFor([this] { return !Notice()->Text().isEmpty(); }));
    EXPECT_EQ(ListedNames(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Keys()->currentRow(), 1);
    EXPECT_EQ(Value()->toPlainText(), "two");

    Notice()->Clear();
    AddItem("d");
    SelectItem(1);
    WriteBehind({{"a", "1"}, {"c", ""}});
    EXPECT_TRUE(WaitFor([this] { return !Notice()->Text().isEmpty(); }));
    EXPECT_EQ(ListedNames(), QStringList({"a", "c", "d"}));
    EXPECT_TRUE(Keys()->selectedItems().isEmpty());
    EXPECT_EQ(Value()->toPlainText(), "");
    TypeValue("goes nowhere");
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "1"}, {"c", ""}, {"d", ""}}));
}

// Another program holding the file's lock delays a background save without
// a word; a save that fails says so once, then tries again quietly until
// it succeeds.
TEST_F(SharedSafePage, BackgroundSavesWaitForALockAndTellAFailureOnce)
{
    TSafePage::SetBackgroundSaveDelays(50ms, 300ms);
    MakeSafe({{"a", "1"}});
    const std::string before = ReadFile(SafePath());
    AddItem("b");
    {
        const TFileLock other(FileNameBytes(SafePath()));
        QTest::qWait(600);
        EXPECT_EQ(ReadFile(SafePath()), before);
    }
    EXPECT_TRUE(WaitFor([&] { return ReadFile(SafePath()) != before; }));
    EXPECT_TRUE(Messages().empty());

    int failures = 0;
    SetFileFaultHook(
        [&failures](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Rename ? (++failures, EIO) : 0; });
    AddItem("c");
    EXPECT_TRUE(WaitFor([&] { return failures >= 1; }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(Notice()->Text().startsWith(kCannotCreateFile)) << Notice()->Text().toStdString();
    EXPECT_EQ(Notice()->Icon(), TMsgIcon::Stop);
    EXPECT_TRUE(SaveState().startsWith(QString("Not saved: ") + kCannotCreateFile)) << SaveState().toStdString();
    Notice()->Clear();
    AddItem("d");  // tried again at once: fails again, told no more
    EXPECT_TRUE(WaitFor([&] { return failures >= 2; }));
    EXPECT_TRUE(Notice()->Text().isEmpty());

    SetFileFaultHook({});
    AddItem("e");
    EXPECT_TRUE(WaitFor([&] {
        const std::string now = ReadFile(SafePath());
        return now == SafeBytes(now, TMethod::Blowfish, "pw", {{"a", "1"}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
    }));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SaveState(), "All changes saved");
    EXPECT_TRUE(LooksOpen());
}

// Another program's change shows in the page within the watch interval,
// with nothing typed here and nothing written by the page; taking it in is
// no change of the user's, to be saved.
TEST_F(SharedSafePage, ChangesMadeElsewhereShowWithoutASave)
{
    TSafePage::SetWatchInterval(50ms);
    MakeSafe({{"a", "1"}});
    SelectItem(0);
    WriteBehind({{"a", "one"}, {"b", "2"}});
    const std::string behind = ReadFile(SafePath());
    EXPECT_TRUE(WaitFor([this] { return ListedNames() == QStringList({"a", "b"}); }));
    EXPECT_EQ(Value()->toPlainText(), "one");
    EXPECT_TRUE(Notice()->Text().contains("- added there: \"b\"")) << Notice()->Text().toStdString();
    EXPECT_TRUE(Notice()->Text().contains("- changed there: \"a\""));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SaveState(), "All changes saved");
    QTest::qWait(200);
    EXPECT_EQ(ReadFile(SafePath()), behind) << "taking the change in writes nothing";

    // A change here and one there: both end in the file.
    SelectItem(1);
    TypeValue("+");
    EXPECT_EQ(SaveState(), "Changes not saved yet");
    WriteBehind({{"a", "one"}, {"b", "2"}, {"c", "3"}});
    Click("btn_safe");
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "one"}, {"b", "2+"}, {"c", "3"}}));
}

// "New Safe" on a file that holds a safe says so before anything is replaced.
TEST_F(SafePageTest, NewSafeOverASafeSaysHowManyItemsItHolds)
{
    const QString path = SafePath();
    const std::string old =
        SafeBytes(EmptySafeBytes("my.sfe", "old"), TMethod::Blowfish, "old", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    WriteFile(path, old);

    NewSafe(path, "pw");  // Cancel: the last button
    ASSERT_EQ(DialogSeam::Questions().size(), 1u);
    const auto& asked = DialogSeam::Questions()[0];
    EXPECT_EQ(asked.text,
              QDir::toNativeSeparators(path) + " holds a safe with 3 items; a new, empty safe will replace it.");
    EXPECT_EQ(asked.buttons, QStringList({"Replace", "Cancel"}));
    EXPECT_EQ(asked.defaultButton, 1);
    EXPECT_FALSE(LooksOpen());
    EXPECT_EQ(ReadFile(path), old);

    DialogSeam::QueueAnswer(0);
    NewSafe(path, "pw");
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList());
    Click("btn_safe");
    const std::string written = ReadFile(path);
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {}));
    EXPECT_TRUE(Messages().empty()) << "replaced as confirmed, not merged";

    // An empty safe says so too; a file that is no safe has the dialog's
    // own question only.
    DialogSeam::QueueAnswer(0);
    NewSafe(path, "pw");
    EXPECT_EQ(DialogSeam::Questions().back().text,
              QDir::toNativeSeparators(path) + " holds a safe with no items; a new, empty safe will replace it.");
    Click("btn_safe");
    const size_t askedBefore = DialogSeam::Questions().size();
    WriteFile(path, "notes\r\n");
    NewSafe(path, "pw");
    EXPECT_EQ(DialogSeam::Questions().size(), askedBefore);
    EXPECT_TRUE(LooksOpen());
}
