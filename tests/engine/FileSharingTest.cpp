// The file procedures on a machine shared with other users and programs:
// outputs no more readable than their inputs, no write through a link at
// the output's name, inputs whose size says nothing refused, inputs changed
// during the work failing, and locked files of a wrong length refused.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/BlockStream.h"
#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Names = std::vector<std::string>;
const std::string kPassword = "pass";

// Gives "done" or the message of the error, so that success and failure compare as plain strings.
// An exception not derived from Exception passes through and fails the test.
std::string outcomeOf(const std::function<void()>& f)
{
    try {
        f();
        return "done";
    } catch (const Exception& e) {
        return e.Message();
    }
}

}  // namespace

#if !defined(_WIN32)
namespace {

// Gives the permission bits together with set-user-ID, set-group-ID and sticky, without the file
// type. stat follows links, so an entry of /proc/self/fd gives the mode of the open file behind
// it.
unsigned modeOf(const std::string& name)
{
    struct stat st {};
    ::stat(name.c_str(), &st);
    return st.st_mode & 07777;
}

// Sets the umask for the life of the object.
class Umask {
public:
    // The old mask can be read only by setting a new one, so the constructor does both in one call
    // and keeps the result for the destructor. The umask belongs to the whole process and would
    // otherwise reach later tests.
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

}  // namespace

TEST(FileSharing, OutputsGetAtMostTheInputsBitsWhateverHadTheirName)
{
    // The expected mode is input & 0777 & ~umask, and existingOutput has no part in it. For
    // example 0664 under 022 gives 0644, 03775 under 002 gives 0775, and an input of 0600 stays at
    // 0600 although the older output had 0666.
    struct Case {
        unsigned input;
        mode_t umask;
        unsigned existingOutput;  // 0: none
        unsigned expected;
    } cases[] = {
        {0600, 022, 0, 0600},    {0600, 022, 0666, 0600},  // never the bits of the file that had the name
        {0644, 022, 0600, 0644}, {0664, 022, 0, 0644},  // limited by the umask
        {0644, 077, 0, 0600},    {04755, 022, 0, 0755},  // never set-user-ID, set-group-ID or sticky
        {03775, 002, 0, 0775},
    };
    for (const Case& c : cases) {
        for (bool lock : {true, false}) {
            SCOPED_TRACE(::testing::Message() << std::oct << "input " << c.input << ", umask " << c.umask
                                              << ", existing " << c.existingOutput << (lock ? ", lock" : ", unlock"));
            TestFolder dir;
            const std::string input = dir / "secret";
            write_file(input, lock ? "plain text" : run_stream(TMethod::Blowfish, "plain text", true));
            // chmod sets the exact bits, while a mode given at creation would first be cut by the
            // umask in force.
            ASSERT_EQ(::chmod(input.c_str(), c.input), 0);
            const std::string output = input + (lock ? ".locked" : ".unlocked");
            if (c.existingOutput != 0) {
                write_file(output, "older");
                ::chmod(output.c_str(), c.existingOutput);
            }
            // Set only once the input and the older output are in place, so that it bears on the
            // operation alone.
            const Umask mask(c.umask);
            lock ? lock_file(kPassword, input, TMethod::Blowfish) : unlock_file(kPassword, input, TMethod::Blowfish);
            EXPECT_EQ(modeOf(output), c.expected);
        }
    }
}

TEST(FileSharing, TheNewOutputIsOwnerOnlyWhileItIsWritten)
{
    TestFolder dir;
    const std::string input = dir / "open";
    // The input is readable by all, so an owner-only output cannot have got its mode merely by
    // copying the input's.
    write_file(input, counting_bytes(300000));
    ::chmod(input.c_str(), 0644);
    // At the first write, every file this process has open in the folder
    // besides the input: the output being written.
    std::vector<unsigned> modes;
    // The hook only looks and returns 0, which lets each operation go on.
    SetFileFaultHook([&](TFileOp op, std::size_t, std::size_t*) {
        // Once a mode has been recorded, later writes are passed over.
        if (op != TFileOp::Write || !modes.empty())
            return 0;
        // The output is found through the open descriptors because its name during the work is not
        // known here. Descriptors whose link cannot be read, or that lead outside the folder, are
        // skipped.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
            if (!ec && target.rfind(dir.path().string(), 0) == 0 && target != input)
                modes.push_back(modeOf(entry.path().string()));
        }
        return 0;
    });
    lock_file(kPassword, input, TMethod::Blowfish);
    // The hook refers to local variables and must be gone before they are.
    SetFileFaultHook({});
    // Without this check the loop below would pass when no open output was found at all.
    ASSERT_FALSE(modes.empty());
    for (unsigned m : modes)
        EXPECT_EQ(m, 0600u);
    // The final bits are wider than those during the work, so they are set after the writing has
    // begun. The value assumes a umask that leaves 0644 whole, such as 022.
    EXPECT_EQ(modeOf(input + ".locked"), 0644u);
}

TEST(FileSharing, ASymbolicLinkAtTheOutputsNameIsRefusedAndKept)
{
    for (bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "lock" : "unlock");
        TestFolder dir;
        const std::string input = dir / "data";
        write_file(input, lock ? "plain" : run_stream(TMethod::Blowfish, "plain", true));
        const std::string output = input + (lock ? ".locked" : ".unlocked");
        write_file(dir / "elsewhere", "someone else's file");
        // The link leads to an existing file, so a write that followed it would show in the
        // content of elsewhere.
        std::filesystem::create_symlink(dir / "elsewhere", output);

        EXPECT_EQ(outcomeOf([&] {
                      lock ? lock_file(kPassword, input, TMethod::Blowfish)
                           : unlock_file(kPassword, input, TMethod::Blowfish);
                  }),
                  kCannotCreateFile + output + ": it is a symbolic link");
        // is_symlink looks at the name itself and not at its target, so a link replaced by a
        // regular file would fail here.
        EXPECT_TRUE(std::filesystem::is_symlink(output));
        EXPECT_EQ(read_file(dir / "elsewhere"), "someone else's file");
        EXPECT_EQ(dir.entries(), (Names{"data", lock ? "data.locked" : "data.unlocked", "elsewhere"}));
    }
}

TEST(FileSharing, InputsWhoseSizeSaysNothingAreRefusedAndWriteNothing)
{
    TestFolder dir;
    const std::string fifo = dir / "fifo";
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends, and /proc/self/status counts as a regular file but reports size 0
    // although it has text to read.
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {fifo, kCannotOpenFile + fifo + ": not a regular file"},
        {"/dev/zero", std::string(kCannotOpenFile) + "/dev/zero: not a regular file"},
        {"/proc/self/status", std::string(kCannotOpenFile) + "/proc/self/status: its size does not tell its length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        for (bool lock : {true, false}) {
            const std::string output = dir / (lock ? "out.locked" : "out.unlocked");
            // The cipher class takes the output's name as an argument, so the output can lie in
            // the test folder; lock_file would put it next to the input, in /dev or /proc.
            TSwBlowfish cipher;
            cipher.SetKey(kBFKey);
            EXPECT_EQ(
                outcomeOf([&] { lock ? cipher.EncryptFile(c.input, output) : cipher.DecryptFile(c.input, output); }),
                c.message);
        }
    }
    EXPECT_EQ(dir.entries(), Names{"fifo"});
}

TEST(FileSharing, AnInputChangedDuringTheWorkFailsAndWritesNothing)
{
    const struct {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"grown",
         [](const std::string& name) {
             const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
             (void)!::write(fd, "more", 4);
             ::close(fd);
         }},
        {"cut short", [](const std::string& name) { (void)!::truncate(name.c_str(), 1000); }},
        {"rewritten in place",
         [](const std::string& name) {
             const int fd = ::open(name.c_str(), O_WRONLY);
             (void)!::pwrite(fd, "XXXX", 4, 10);
             const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
             ::futimens(fd, later);
             ::close(fd);
         }},
    };
    for (const auto& c : cases) {
        for (bool lock : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (lock ? ", lock" : ", unlock"));
            TestFolder dir;
            const std::string input = dir / "moving";
            const std::string content = counting_bytes(400000);
            write_file(input, lock ? content : run_stream(TMethod::Blowfish, content, true));
            bool changed = false;
            const std::string outcome = outcomeOf([&] {
                lock_or_unlock_file(lock, kPassword, input, TMethod::Blowfish, [&](std::int64_t, std::int64_t) {
                    if (!changed)
                        c.change(input);
                    changed = true;
                });
            });
            EXPECT_EQ(outcome, "File " + input + " changed while it was read");
            EXPECT_EQ(dir.entries(), Names{"moving"});
        }
    }
}

#else
TEST(FileSharing, PosixSharingRules)
{
    GTEST_SKIP() << "permission bits, umask, symbolic links, FIFOs, /dev and /proc and changing a file that is "
                    "being read are POSIX matters; on Windows the share mode keeps writers out (FileShareModes)";
}
#endif

TEST(FileSharing, ALockedFileOfNoWholeNumberOfBlocksIsRefused)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        const std::string stream = run_stream(m.method, counting_bytes(40), true);
        // 40 bytes lock to 48 with blocks of 8 and of 16 alike. The cuts are then 47 bytes, 11 or
        // 19, 51 and 5, none of them a multiple of the block size.
        const std::string cuts[] = {stream.substr(0, stream.size() - 1), stream.substr(0, m.blockSize + 3),
                                    stream + "abc", std::string(5, 'x')};
        for (const std::string& bytes : cuts) {
            SCOPED_TRACE(bytes.size());
            TestFolder dir;
            write_file(dir / "f.locked", bytes);
            EXPECT_EQ(outcomeOf([&] { unlock_file(kPassword, dir / "f.locked", m.method); }), kInvalidFileFormat);
            EXPECT_EQ(dir.entries(), Names{"f.locked"});
        }
        // Whole blocks still open, whatever their count byte says.
        TestFolder dir;
        // The uncut stream is the counterpart: it shows that the length, and not some other trait
        // of these files, caused the refusals above.
        write_file(dir / "f.locked", stream);
        EXPECT_EQ(outcomeOf([&] { unlock_file(kPassword, dir / "f.locked", m.method); }), "done");
    }
}
