// lock and unlock through pipes: "-" is standard input, -o FILE or -o -
// (standard output) takes one input's result. The bytes are those of the
// file procedures; a failure leaves no file, and on standard output says
// that what was written is incomplete.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "engine/Operations.h"
#include "platform/Messages.h"

using namespace sealwick;

namespace {

// The methods' names on the command line.
constexpr std::pair<const char*, TMethod> kMethods[] = {{"blowfish", TMethod::Blowfish},
                                                        {"des", TMethod::DES},
                                                        {"3des", TMethod::TripleDES},
                                                        {"rijndael", TMethod::Rijndael}};

// The method is a parameter so that one test can go through the whole table. With stderrTerminal
// the program's standard error is a terminal, which is what makes it show progress.
TCliResult Cli(const char* method, std::vector<std::string> args, std::string input = {}, bool stderrTerminal = false)
{
    args.insert(args.begin(), {"--password-env", "SW_PASSWORD", "-m", method});
    return RunCli(TCliRun{std::move(args), std::move(input), {{"SW_PASSWORD", "secret"}}, stderrTerminal});
}

// Counts the entries of the folder itself, whatever their names, so a forgotten temporary file
// shows up in the number. The empty braces are the end iterator.
std::size_t FilesIn(const TTempDir& dir)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir / ""), {}));
}

// lock_file, called in this process, gives the reference that the command line's results are held
// to. This works because locking the same bytes with the same password and method gives the same
// output each time.
TEST(FilePipes, EveryWayInAndOutGivesTheFileProceduresBytes)
{
    // Empty, one block, and past the chunk a pipe is read in.
    for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{300001}}) {
        for (const auto& [method, id] : kMethods) {
            SCOPED_TRACE(std::string(method) + " " + std::to_string(size));
            TTempDir dir;
            const std::string plain = SampleBytes(size);
            WriteFile(dir / "data", plain);
            lock_file("secret", dir / "data", id);
            const std::string locked = ReadFile(dir / "data.locked");

            const TCliResult fromStdin = Cli(method, {"lock", "-"}, plain);
            EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
            EXPECT_EQ(fromStdin.out, locked);
            EXPECT_EQ(Cli(method, {"lock", "-o", "-", dir / "data"}).out, locked);
            EXPECT_EQ(Cli(method, {"unlock", "-"}, locked).out, plain);
            EXPECT_EQ(Cli(method, {"unlock", "-o", "-", dir / "data.locked"}).out, plain);

            // ASSERT, as the files written here are read back below.
            ASSERT_EQ(Cli(method, {"unlock", "-", "-o", dir / "from-stdin"}, locked).status, 0);
            ASSERT_EQ(Cli(method, {"unlock", dir / "data.locked", "-o", dir / "named"}).status, 0);
            EXPECT_EQ(ReadFile(dir / "from-stdin"), plain);
            EXPECT_EQ(ReadFile(dir / "named"), plain);
            // Skipped where the system has no permission bits to report.
            if (const std::optional<unsigned> bits = PermissionBits(dir / "from-stdin")) {
                EXPECT_EQ(*bits, 0600u) << "plain text of no known origin is the owner's";
            }
            // The four are data, data.locked, from-stdin and named.
            EXPECT_EQ(FilesIn(dir), 4u) << "no FILE.unlocked beside the input";
        }
    }
}

TEST(FilePipes, AFailureLeavesNoFileAndSaysWhatStandardOutputGot)
{
    TTempDir dir;
    WriteFile(dir / "data", SampleBytes(3000000));
    lock_file("secret", dir / "data", TMethod::DES);
    const std::string locked = ReadFile(dir / "data.locked");
    // The cut is at the very end, so the fault is found late, after much of the plain text has
    // been written.
    const std::string cut = locked.substr(0, locked.size() - 3);

    // Cut short past the first chunk: what went out is said to be incomplete.
    const TCliResult late = Cli("des", {"unlock", "-"}, cut);
    EXPECT_EQ(late.status, 1);
    EXPECT_EQ(late.err, std::string("sealwick-cli: ") + kInvalidFileFormat + "\nsealwick-cli: The " +
                            std::to_string(late.out.size()) +
                            " bytes written to standard output are incomplete: discard them\n");
    EXPECT_GT(late.out.size(), 0u);
    // What did go out is the true beginning of the plain text. The comparison relies on
    // SampleBytes of a smaller size being the start of a larger one.
    EXPECT_EQ(late.out, SampleBytes(late.out.size()));

    // Within the first chunk nothing went out at all.
    const TCliResult early = Cli("des", {"unlock", "-"}, locked.substr(0, 1001));
    // 1001 bytes arrive in one piece, so the error comes before any output and the line about
    // incomplete bytes must be absent.
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.err, std::string("sealwick-cli: ") + kInvalidFileFormat + "\n");
    EXPECT_EQ(early.out, "");

    WriteFile(dir / "cut.locked", cut);
    // Both rows get the cut data on standard input, but only the first reads it; the second takes
    // it from cut.locked. With -o FILE nothing goes to standard output, so one line of error is
    // expected.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"unlock", "-", "-o", dir / "out"},
                                                 {"unlock", dir / "cut.locked", "-o", dir / "out"}}) {
        const TCliResult result = Cli("des", args, cut);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, std::string("sealwick-cli: ") + kInvalidFileFormat + "\n");
    }
    // The three are data, data.locked and cut.locked.
    EXPECT_EQ(FilesIn(dir), 3u) << "no output file, no temporary file";

    const TCliResult two = Cli("des", {"lock", "-o", dir / "out", dir / "data", dir / "data.locked"});
    // Wrong usage ends with status 2, where a failure while working ends with 1.
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("lock: -o and - take exactly one FILE"), std::string::npos) << two.err;
}

TEST(FilePipes, EncryptedDataIsNotWrittenToATerminal)
{
    SKIP_WITHOUT_TERMINAL();
    // The last true makes standard output a terminal, while standard error stays a pipe and can be
    // compared exactly.
    const TCliResult toTerminal = RunCli(
        TCliRun{{"--password-env", "SW_PASSWORD", "lock", "-"}, "plain", {{"SW_PASSWORD", "secret"}}, false, true});
    EXPECT_EQ(toTerminal.status, 1);
    EXPECT_EQ(toTerminal.err, "sealwick-cli: Encrypted data is not written to a terminal: use -o FILE, or a pipe\n");
    EXPECT_EQ(toTerminal.out, "");
}

// A pipe's total size is unknown, so progress counts the MiB read so far; a named file gets a
// percentage instead.
TEST(FilePipes, ProgressOnATerminalCountsWhatAPipeHasBrought)
{
    SKIP_WITHOUT_TERMINAL();
    // 6 MiB lie past the 4 MiB at which the count starts, so 5 MiB must be shown and 3 MiB must
    // not.
    const std::string plain = SampleBytes(6 << 20);
    const TCliResult piped = Cli("blowfish", {"lock", "-"}, plain, true);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.err.find("locking standard input 5 MiB"), std::string::npos) << piped.err;
    EXPECT_EQ(piped.err.find("locking standard input 3 MiB"), std::string::npos) << "nothing below 4 MiB";

    TTempDir dir;
    WriteFile(dir / "big", plain);
    const TCliResult named = Cli("blowfish", {"lock", "-o", "-", dir / "big"}, {}, true);
    EXPECT_NE(named.err.find("100%"), std::string::npos) << "a named file's size is known";
    // Progress goes to standard error alone, so the locked bytes are the same either way.
    EXPECT_EQ(named.out, piped.out);
}

}  // namespace
