// A change saves over exactly the file it locked and read: a link pointed
// elsewhere, or a file renamed over the safe, while "safe set" is between
// its read and its save must not give the new file the old one's items
// (200 sets while a link moved: B lost all its items and 97 of the 200 new
// ones survived). The change is made again on the file the path names then.
// Links and an atomic exchange of two names are POSIX (Linux) here.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <fcntl.h>
#include <stdio.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CliRunner.h"
#include "safe/SafeFile.h"

using namespace sealwick;

#if defined(__linux__)

namespace {

constexpr char kPassword[] = "secret";

TCliResult Set(const std::string& safe, const std::string& name)
{
    return RunCli(TCliRun{{"--password-env", "PW", "safe", "set", safe, name}, "value", {{"PW", kPassword}}, false});
}

std::vector<std::string> NamesIn(const std::string& path)
{
    std::optional<TSafeFile> safe;
    if (TSafeFile::Open(path, TMethod::Blowfish, kPassword, safe) != TSafeFile::OpenResult::Opened)
        return {"(does not open)"};
    return safe->Names();
}

void MakeSafe(const std::string& path, const std::vector<std::string>& names)
{
    TSafeFile safe = TSafeFile::Create(path, TMethod::Blowfish, kPassword);
    for (const std::string& name : names)
        safe.Store(name, "kept");
    safe.Save();
}

// Runs `sets` changes on `name` while `move` runs over and over on a
// thread of its own; then every item of both safes is still there, and
// every set that succeeded is in one of them exactly once.
void ExpectNothingLost(const std::string& name, const std::string& a, const std::string& b,
                       const std::function<void()>& move)
{
    const std::vector<std::string> inA = {"a1", "a2", "a3"}, inB = {"b1", "b2", "b3"};
    MakeSafe(a, inA);
    MakeSafe(b, inB);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        while (!done)
            move();
    });
    std::set<std::string> landed;
    int failed = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string item = "new" + std::to_string(i);
        const TCliResult result = Set(name, item);
        if (result.status == 0)
            landed.insert(item);
        else {
            // A path that keeps changing under a save may fail it, having
            // written nothing.
            ++failed;
            EXPECT_NE(result.err.find("the name now leads to another file than the one read, so nothing was written"),
                      std::string::npos)
                << result.err;
        }
    }
    done = true;
    mover.join();

    std::multiset<std::string> found;
    for (const std::string& path : {a, b})
        for (const std::string& n : NamesIn(path))
            found.insert(n);
    for (const std::string& n : inA)
        EXPECT_EQ(found.count(n), 1u) << n;
    for (const std::string& n : inB)
        EXPECT_EQ(found.count(n), 1u) << n;
    for (const std::string& n : landed)
        EXPECT_EQ(found.count(n), 1u) << n;
    EXPECT_EQ(found.size(), inA.size() + inB.size() + landed.size()) << "nothing but those";
    EXPECT_GE(landed.size(), 20u) << failed << " sets failed";
}

TEST(SafeMoved, ALinkPointedElsewhereMidChangeLosesNothing)
{
    TTempDir dir;
    const std::string a = dir / "A.sfe", b = dir / "B.sfe", link = dir / "link.sfe", next = dir / "next.sfe";
    std::filesystem::create_symlink(a, link);
    bool toB = true;
    ExpectNothingLost(link, a, b, [&] {
        // Pointed at the other safe in one step.
        std::filesystem::create_symlink(toB ? b : a, next);
        std::filesystem::rename(next, link);
        toB = !toB;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}

TEST(SafeMoved, AFileRenamedOverTheSafeMidChangeLosesNothing)
{
    TTempDir dir;
    const std::string a = dir / "A.sfe", b = dir / "B.sfe";
    ExpectNothingLost(a, a, b, [&] {
        // The two files swap names in one step: each is renamed over the other.
        ASSERT_EQ(::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
}

}  // namespace

#endif
