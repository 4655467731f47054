// The page inside the main window: closing the window saves an open safe, and
// a save that fails keeps the window open and shows the error box.
#include "SafePageFixture.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include "engine/Operations.h"
#include "platform/FileFaults.h"

TEST_F(SafePageInWindow, ClosingTheWindowSavesTheOpenSafe)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SelectItem(0);
    TypeValue("typed");
    EXPECT_TRUE(top->close());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, kMethodBlowfish, "pw", {{"a", "typed"}}));
}

TEST_F(SafePageInWindow, FailedSaveKeepsTheWindowOpenAndSaysSo)
{
    NewSafe(SafePath(), "pw");
    AddItem("a");
    SetFileFaultHook([](TFileOp op, std::size_t, std::size_t*) { return op == TFileOp::Rename ? EIO : 0; });
    EXPECT_FALSE(top->close());
    EXPECT_TRUE(top->isVisible());
    ExpectMessage(Messages(), "Cannot create file " + QString::fromStdString(QFile::encodeName(SafePath()).toStdString()) + ".",
                  "Sealwick", TMsgIcon::Stop);
    EXPECT_FALSE(QFileInfo::exists(SafePath()));
    EXPECT_TRUE(LooksOpen());
    EXPECT_EQ(ListedNames(), QStringList({"a"}));

    SetFileFaultHook({});
    EXPECT_TRUE(top->close());
    const std::string written = ReadFile(SafePath());
    EXPECT_EQ(written, SafeBytes(written, kMethodBlowfish, "pw", {{"a", ""}}));
}
