// The page inside the main window: closing the window saves an open safe, and
// a save that fails asks whether to try again, close without saving or stay.
#include "SafePageFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "engine/Operations.h"
#include "platform/FileFaults.h"
#include "platform/Messages.h"
#include "window/TextBytes.h"

using namespace sealwick;

TEST_F(SafePageInWindow, ClosingTheWindowSavesTheOpenSafe)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("typed");
    EXPECT_TRUE(top->close());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", "typed"}}));
}

namespace {

const QStringList kCloseChoices = {"Try Again", "Close Without Saving", "Cancel"};

// Renames fail while `failures` is above zero, one less each time.
void FailRenames(int& failures)
{
    SetFileFaultHook([&failures](TFileOp op, std::size_t, std::size_t*) {
        return op == TFileOp::Rename && failures > 0 && failures-- > 0 ? EIO : 0;
    });
}

}  // namespace

// A safe that cannot be saved does not hold the window for good: the user
// may try again, close without saving, or stay.
TEST_F(SafePageInWindow, AFailedSaveAsksAndCancelKeepsTheWindowAndTheSafe)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    int failures = 2;
    FailRenames(failures);
    DialogSeam::QueueAnswer(0);  // try again: fails again
    DialogSeam::QueueAnswer(2);  // cancel
    EXPECT_FALSE(top->close());
    EXPECT_TRUE(top->isVisible());
    const auto& asked = DialogSeam::Questions();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text,
              kCannotCreateFile + QString::fromStdString(FileNameBytes(SafePath())) +
                  ": Input/output error.\n\nThe safe could not be saved. If you close without saving, the changes "
                  "made since it was last saved are lost.");
    EXPECT_EQ(asked[0].buttons, kCloseChoices);
    EXPECT_EQ(asked[0].defaultButton, 0);
    EXPECT_TRUE(Messages().empty()) << "no error box besides the question";
    EXPECT_FALSE(QFileInfo::exists(SafePath()));
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"a"}));
}

TEST_F(SafePageInWindow, TryingAgainAfterAFailedSaveSavesAndCloses)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    int failures = 1;
    FailRenames(failures);
    DialogSeam::QueueAnswer(0);
    EXPECT_TRUE(top->close());
    EXPECT_EQ(DialogSeam::Questions().size(), 1u);
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, TMethod::Blowfish, "pw", {{"a", ""}}));
}

TEST_F(SafePageInWindow, ClosingWithoutSavingLeavesTheFileAsItWas)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    Click("btn_safe");
    const std::string before = ReadFile(SafePath());
    OpenSafe(SafePath(), "pw");
    AddItem("b");
    int failures = 1000;
    FailRenames(failures);
    DialogSeam::QueueAnswer(1);
    EXPECT_TRUE(top->close());
    EXPECT_EQ(ReadFile(SafePath()), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"my.sfe"}));
}
