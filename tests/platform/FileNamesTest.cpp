// Names and the files they reach: names Windows would take for another file
// are refused there (and are ordinary names elsewhere), and two names of one
// file or one place are told apart from their spelling.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileIdentity.h"
#include "platform/Stream.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// Runs the work and returns the message of an Exception as text, so one comparison covers both
// refused and accepted names. Other exception types pass through.
template <class Work>
std::string ErrorOf(Work work)
{
    try {
        work();
        return "";
    } catch (const Exception& e) {
        return e.Message();
    }
}

#if defined(_WIN32)
// A constant rather than a macro at each use, so the branches that depend on it are compiled on
// every system.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

}  // namespace

TEST(FileNames, NamesWindowsTakesForOtherFilesAreRefusedThereAndOrdinaryElsewhere)
{
    struct TCase {
        const char* name;
        const char* windowsReason;  // nullptr: an ordinary name everywhere
    };
    // The refused names show that case does not matter (Com1.log), nor an extension (aux.txt), nor
    // a space before it (con .txt). The ordinary ones only look similar: com10 has a digit too
    // many, and "a. b" has its dot and space inside, not at the end.
    const TCase cases[] = {
        {"NUL", kDeviceName},
        {"aux.txt", kDeviceName},
        {"Com1.log", kDeviceName},
        {"lpt9", kDeviceName},
        {"CONOUT$", kDeviceName},
        {"con .txt", kDeviceName},
        {"report.txt.", kNameEndsInDotOrSpace},
        {"report.txt ", kNameEndsInDotOrSpace},
        {"nullable.txt", nullptr},
        {"auxiliary", nullptr},
        {"com10", nullptr},
        {"lpt0.txt", nullptr},
        {".hidden", nullptr},
        {"a. b", nullptr},
    };
    TestFolder dir;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        const bool refused = kWindows && c.windowsReason != nullptr;
        const std::string saved = ErrorOf([&] {
            TAtomicFile file(path, path);
            file.Stream().Write("content", 7);
            file.Commit();
        });
        EXPECT_EQ(saved, refused ? kCannotCreateFile + path + ": " + c.windowsReason : "");
        std::string content(7, '\0');
        // The stream is a temporary, closed at the end of the statement. Reading is tried on its
        // own because its refusal starts with another text than that of saving.
        const std::string read = ErrorOf([&] { TFileStream(path, TFileMode::OpenRead).Read(content.data(), 7); });
        EXPECT_EQ(read, refused ? kCannotOpenFile + path + ": " + c.windowsReason : "");
        if (!refused) {
            EXPECT_EQ(content, "content");
        }
    }
    if (kWindows) {
        // Of the 14 names, 8 have a reason to be refused, which leaves 6 files.
        EXPECT_EQ(dir.entries().size(), 6u) << "only the ordinary names were made";
    }
}

// Places of names whether or not a file is there yet; files by identity.
TEST(FileNames, OneFileOrPlaceUnderManySpellingsIsTold)
{
    TestFolder dir;
    std::filesystem::create_directory(dir / "sub");
    write_file(dir / "a", "a");
    std::filesystem::create_hard_link(dir / "a", dir / "hard");
    // Nothing is ever created as "new", so these names have to be matched by folder and last part,
    // not by a file's identity.
    std::vector<std::string> samePlace = {dir / "sub/../new", dir / "./new"};
#if defined(_WIN32)
    // Windows file names usually ignore case, so this is the same place.
    samePlace.push_back(dir / "NEW");
#else
    // A link to the folder itself, so here/new passes through it and ends up at new.
    std::filesystem::create_directory_symlink(".", dir / "here");
    samePlace.push_back(dir / "here/new");
    std::filesystem::create_symlink("new", dir / "link");
    samePlace.push_back(dir / "link");  // a link at the end is followed
#endif
    TNamePlace place, other;
    ASSERT_TRUE(PlaceOfName(dir / "new", place));
    for (const std::string& name : samePlace) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(PlaceOfName(name, other));
        EXPECT_TRUE(other == place);
    }
    // Near misses: another name in the same folder, the same name in another folder, and a longer
    // name with the same beginning.
    for (const std::string& name : {dir / "a", dir / "sub/new", dir / "new2"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(PlaceOfName(name, other));
        EXPECT_FALSE(other == place);
    }

    TFileId a, hard, b;
    write_file(dir / "b", "a");
    ASSERT_TRUE(IdOfPath(dir / "a", a));
    ASSERT_TRUE(IdOfPath(dir / "hard", hard));
    ASSERT_TRUE(IdOfPath(dir / "b", b));
    EXPECT_TRUE(a == hard);
    EXPECT_FALSE(a == b) << "the same content is another file";
    // The result for b has been used by now, so it can serve as the output here; only the return
    // value counts.
    EXPECT_FALSE(IdOfPath(dir / "missing", b));
}
