// Saving a safe, locking and unlocking files into a folder the user may not
// write, as an ordinary user (root ignores permissions): the clear error
// naming the file, nothing changed, nothing created, no secret in the
// message.
#include <gtest/gtest.h>

#if defined(_WIN32)
TEST(ReadOnlyFolder, PosixOnly)
{
    GTEST_SKIP() << "folders closed by permission bits and work as the user nobody are POSIX";
}
#else

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"
#include "tests/support/FaultKit.h"
#include "tests/support/ProcessKit.h"

using namespace sealwick;

namespace {

const std::string kPassword = "ro-pass";
const std::string kSecretValue = "the value nobody may see";

// In the child: a failed check says why on stderr and fails the child.
#define CHILD_CHECK(condition)                                                                                         \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

// The message of the error `work` raises, or "no error".
template <class Work>
std::string ErrorOf(Work work)
{
    try {
        work();
        return "no error";
    } catch (const Exception& e) {
        return e.Message();
    }
}

class ReadOnlyFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = folder_ / "read-only";
        std::filesystem::create_directory(dir_);
        safe_ = dir_ + "/safe.sfe";
        TSafeFile safe = TSafeFile::Create(safe_, TMethod::DES, kPassword);
        safe.Store("mail", "hunter2");
        safe.Save();
        plain_ = dir_ + "/report.txt";
        write_file(plain_, Noise(5000, 4));
        write_file(plain_ + ".locked", "an output the user already had");
        lock_file(kPassword, plain_, TMethod::DES);  // a locked file to unlock
        std::filesystem::rename(plain_ + ".locked", dir_ + "/old.bin.locked");
        write_file(plain_ + ".locked", "an output the user already had");

        // The ordinary user owns the files and may read them, but not the folder.
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            if (::geteuid() == 0) {
                EXPECT_EQ(::chown(entry.path().c_str(), 65534, 65534), 0);
            }
            before_[entry.path().filename().string()] = read_file(entry.path().string());
        }
        std::filesystem::permissions(dir_, std::filesystem::perms(0555));
    }

    // Without this, a user who is not root could not clear the folder away.
    void TearDown() override { std::filesystem::permissions(dir_, std::filesystem::perms(0755)); }

    // Every file as it was, and no other.
    void ExpectUntouched() const
    {
        std::map<std::string, std::string> now;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            now[entry.path().filename().string()] = read_file(entry.path().string());
        EXPECT_EQ(now, before_);
    }

    TestFolder folder_;
    std::string dir_, safe_, plain_;
    std::map<std::string, std::string> before_;
};

TEST_F(ReadOnlyFolder, SavingLockingAndUnlockingGiveTheClearErrorAndChangeNothing)
{
    const int status = RunAsOrdinaryUser([&] {
        std::optional<TSafeFile> safe;
        CHILD_CHECK(TSafeFile::Open(safe_, TMethod::DES, kPassword, safe) == TSafeFile::OpenResult::Opened);
        safe->Store("new item", kSecretValue);
        CHILD_CHECK(ErrorOf([&] { safe->Save(); }) == kCannotCreateFile + safe_ + ": Permission denied");
        CHILD_CHECK(safe->Show("new item") == kSecretValue);  // still open with its change

        CHILD_CHECK(ErrorOf([&] { lock_file(kPassword, plain_, TMethod::DES); }) ==
                    kCannotCreateFile + plain_ + ".locked: Permission denied");
        const std::string locked = dir_ + "/old.bin.locked";
        CHILD_CHECK(ErrorOf([&] { unlock_file(kPassword, locked, TMethod::DES); }) ==
                    kCannotCreateFile + locked + ".unlocked: Permission denied");
        return 0;
    });
    if (status == kCannotDropRoot)
        GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(status, 0);
    ExpectUntouched();
}

TEST_F(ReadOnlyFolder, TheProgramSaysWhichFileAndNothingSecret)
{
    // A copy that the ordinary user can run wherever the build lives.
    const std::string program = folder_ / "sealwick-cli";
    std::filesystem::copy_file(SEALWICK_CLI_PATH, program);
    std::filesystem::permissions(program, std::filesystem::perms(0755));

    TProgram run({program, "--password-env", "SEALWICK_FAULTS_PASSWORD", "-m", "des", "safe", "set", safe_, "new item"},
                 {"SEALWICK_FAULTS_PASSWORD=" + kPassword}, true);
    ASSERT_TRUE(run.Started());
    run.Feed(kSecretValue);
    const std::string errors = run.Errors();
    const int status = run.Wait();
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRoot)
        GTEST_SKIP() << "cannot become an ordinary user";

    ASSERT_TRUE(WIFEXITED(status)) << errors;
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
    EXPECT_NE(errors.find(kCannotCreateFile + safe_ + ": Permission denied"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kPassword), std::string::npos) << errors;
    EXPECT_EQ(errors.find(kSecretValue), std::string::npos) << errors;
    ExpectUntouched();
}

}  // namespace

#endif
