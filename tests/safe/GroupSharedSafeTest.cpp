// A safe shared by a group, saved by a member who is not its owner: the
// saved safe keeps its group and its permission bits, so the owner and the
// other members can still use it.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(GroupSharedSafe, PosixOnly)
{
    GTEST_SKIP() << "groups, other users and fork are POSIX";
}
#else

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "safe/SafeFile.h"
#include "tests/support/FaultKit.h"
#include "tests/support/ProcessKit.h"

using namespace sealwick;

TEST(SharedSafe, AMemberSavesAndTheGroupKeepsTheSafe)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the safe to another user";
    TestFolder folder;
    // A shared folder, a safe of root's, shared with the group of "nobody".
    ::chmod(folder.path().c_str(), 0777);
    const std::string path = folder / "team.sfe";
    TSafeFile::Create(path, TMethod::DES, "team").Save();
    // A group that is not the member's own, as a team's group is not.
    const gid_t group = 4242;
    ASSERT_EQ(::chown(path.c_str(), 0, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0660), 0);

    // The member: "nobody", whose own group is another, in the team's group
    // too. It stores an item and saves.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {group};
        if (::setgroups(1, groups) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(kCannotDropRoot);
        try {
            std::optional<TSafeFile> safe;
            if (TSafeFile::Open(path, TMethod::DES, "team", safe) != TSafeFile::OpenResult::Opened)
                ::_exit(2);
            safe->Store("wifi", "shared secret");
            safe->Save();
            ::_exit(0);
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            ::_exit(3);
        }
    }
    int wait = 0;
    while (::waitpid(child, &wait, 0) < 0 && errno == EINTR) {}
    const int status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    if (status == kCannotDropRoot)
        GTEST_SKIP() << "cannot become an ordinary user here";
    ASSERT_EQ(status, 0);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, group) << "the group stays";
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "the bits stay";
    std::optional<TSafeFile> safe;
    ASSERT_EQ(TSafeFile::Open(path, TMethod::DES, "team", safe), TSafeFile::OpenResult::Opened);
    EXPECT_EQ(safe->Show("wifi"), "shared secret");
}
#endif
