// Names longer than the 260 characters of Windows' plain calls. There they
// go under \\?\, where the system takes a name literally, so what the
// program hands over must be absolute, with backslashes and without "." or
// ".."; wine also takes long plain names, so the table of names below checks
// that conversion itself, and the files deep in folders check that every
// part of the file layer uses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/Stream.h"
#include "tests/support/TestFolder.h"

#if defined(_WIN32)
#include "platform/Win32Names.h"
#endif

using namespace sealwick;

namespace {

// The entries of a folder with a long name. (MinGW's runtime lists the
// current folder instead of one with a long name, so Windows is asked.)
std::vector<std::string> entriesOf(const std::string& folder)
{
#if defined(_WIN32)
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE h = FindFirstFileW(sys::WidePath(folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = sys::Utf8(found.cFileName);
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
#else
    return sorted_entries(folder);
#endif
}

std::string readWhole(const std::string& name)
{
    TFileStream in(name, TFileMode::OpenRead);
    std::string bytes(static_cast<std::size_t>(in.Size()), '\0');
    bytes.resize(in.Read(bytes.data(), bytes.size()));
    return bytes;
}

}  // namespace

TEST(LongNames, AFileDeepInFoldersIsSavedReadAndLockedByEveryFormOfItsName)
{
    TestFolder dir;
    // Five folders of 60 characters: over 300 characters below the test folder.
    std::string deep;
    for (char c = 'a'; c < 'f'; ++c)
        deep += std::string(60, c) + "/";
    std::filesystem::create_directories(dir.path() / deep);
    const std::string native = (dir.path() / deep / "file.sfe").make_preferred().string();
    ASSERT_GT(native.size(), 300u);
    const std::string detour = dir / (deep + "../" + deep.substr(deep.size() - 61) + "file.sfe");

    const CurrentFolder here(dir.path());
    const struct {
        const char* form;
        std::string name;
    } names[] = {
        {"full, the system's separators", native},
        {"full, with forward slashes and ..", detour},
        {"relative to the current folder", deep + "file.sfe"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.form);
        const std::string content = std::string("saved as ") + n.form;
        {
            TAtomicFile file(n.name, "file.sfe");
            file.Stream().Write(content.data(), content.size());
            file.Commit();
        }
        EXPECT_EQ(readWhole(n.name), content);
        {
            const TFileLock lock(n.name);
            ASSERT_TRUE(lock.Exists());
            EXPECT_EQ(lock.Read(), content);
            TAtomicFile again(n.name, "file.sfe");  // a save under the lock
            again.Stream().Write("again", 5);
            again.Commit();
        }
        EXPECT_EQ(readWhole(native), "again");
        EXPECT_THROW(TAtomicFile(n.name, "file.sfe", {.target = TTargetRule::MustNotExist}), EFExistsError);
        EXPECT_EQ(entriesOf(std::filesystem::path(native).parent_path().string()), std::vector<std::string>{"file.sfe"})
            << "no temporary file left";
    }
    // Removed one by one, which the runtime can do with long names.
    std::filesystem::path inside = std::filesystem::path(native);
    while (inside != dir.path()) {
        std::filesystem::remove(inside);
        inside = inside.parent_path();
    }
}

#if defined(_WIN32)
TEST(LongNames, WindowsGetsLongNamesUnderThePrefixAndShortOnesAsTheyAre)
{
    const std::wstring cwd = std::filesystem::current_path().wstring();
    const std::string part(100, 'x');
    const std::wstring wpart(100, L'x');
    const std::wstring tail = wpart + L"\\" + wpart + L"\\" + wpart;
    const struct {
        std::string name;
        std::wstring wide;
    } cases[] = {
        {"C:\\short\\name.txt", L"C:\\short\\name.txt"},
        {"short/relative.txt", L"short/relative.txt"},
        {"C:/" + part + "/" + part + "/" + part, L"\\\\?\\C:\\" + tail},
        {"C:\\" + part + "\\skipped\\..\\" + part + "\\.\\" + part, L"\\\\?\\C:\\" + tail},
        {"\\\\server\\share\\" + part + "\\" + part + "\\" + part, L"\\\\?\\UNC\\server\\share\\" + tail},
        {"//server/share/" + part + "/" + part + "/" + part, L"\\\\?\\UNC\\server\\share\\" + tail},
        {"\\\\.\\C:\\" + part + "\\" + part + "\\" + part, L"\\\\?\\C:\\" + tail},
        {"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
        {part + "/" + part + "/" + part, L"\\\\?\\" + cwd + L"\\" + tail},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::WidePath(c.name), c.wide) << c.name;
}
#endif
