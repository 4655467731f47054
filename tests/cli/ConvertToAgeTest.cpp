// convert --to-age: locked files become age files that the real age
// decrypts to the original bytes, with the identity of a recipient (-r, -R)
// or the new password typed on its terminal; a changed byte makes age fail;
// the outputs are those of the file commands, and memory stays flat.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "CliRunner.h"
#include "engine/Age.h"
#include "engine/Operations.h"

namespace {

// Handed to the program through SW_NEW and typed at age's prompt, so both sides must use this same
// constant.
const std::string kPassphrase = "a new passphrase, longer than eight";
const std::map<std::string, std::string> kEnv{{"SW_PASSWORD", "secret"}, {"SW_NEW", kPassphrase}};

// A macro, not a function: GTEST_SKIP returns from the function it stands in, so inside a helper
// it would leave the helper and the test would run on. The do-while makes the call one statement
// that takes a semicolon.
#define SKIP_WITHOUT_AGE()                                                                                             \
    do {                                                                                                               \
        if (!ToolInstalled("age") || !ToolInstalled("age-keygen"))                                                     \
            GTEST_SKIP() << "age is not installed (Debian's age; scripts/test installs it)";                           \
    } while (false)

// Runs the program with the old password and the method set ahead of the caller's arguments.
// SW_NEW is in the environment each time, but counts as the new password only when a test names it
// with --new-password-env.
TCliResult Cli(std::vector<std::string> args, const std::string& input = {})
{
    args.insert(args.begin(), {"--password-env", "SW_PASSWORD", "-m", "3des"});
    return RunCli(TCliRun{std::move(args), input, kEnv, false});
}

// A key pair of age-keygen's: the identity file and its recipient.
struct TIdentity {
    std::string file;
    std::string recipient;
};

// Takes the recipient from the text of the identity file: from the first "age1" up to the end of
// that line. The secret key in the same file is in capitals and cannot match. A file without a
// recipient makes substr throw, which fails the test.
TIdentity MakeIdentity(const TTempDir& dir, const std::string& name)
{
    // Checked with EXPECT because an ASSERT needs a function that returns void.
    const TCliResult made = RunTool("age-keygen", {"-o", dir / name}, {});
    EXPECT_EQ(made.status, 0) << made.err;
    const std::string text = ReadFile(dir / name);
    const std::size_t at = text.find("age1");
    return {dir / name, text.substr(at, text.find('\n', at) - at)};
}

// The sizes around a chunk (64 KiB) and a batch of chunks (4 MiB), and one
// large enough for the large files' path.
const std::size_t kSizes[] = {
    0, 1, 100, (64 << 10) - 1, 64 << 10, (64 << 10) + 1, 4 << 20, (4 << 20) + 1, (9 << 20) + 5};

// Locks one file per size, converts them in a single run, then lets age open each result twice,
// once per identity. SampleBytes must give the same bytes for the same size, as the plain text is
// made anew for the comparison.
TEST(ConvertToAge, AgeDecryptsEveryFileWithTheRecipientsIdentity)
{
    SKIP_WITHOUT_AGE();
    TTempDir dir;
    const TIdentity alice = MakeIdentity(dir, "alice.txt");
    const TIdentity bob = MakeIdentity(dir, "bob.txt");
    // The comment and the blank line ahead of bob's key must be skipped by the reader of -R.
    WriteFile(dir / "recipients", "# bob\n\n" + bob.recipient + "\n");
    // One key comes by -r and the other by -R, so the two options must add up: were one to replace
    // the other, alice or bob could not open the files.
    std::vector<std::string> args{"convert", "--to-age", "-r", alice.recipient, "-R", dir / "recipients"};
    for (const std::size_t size : kSizes) {
        const std::string name = dir / ("f" + std::to_string(size));
        WriteFile(name, SampleBytes(size));
        ASSERT_EQ(Cli({"lock", name}).status, 0);
        args.push_back(name + ".locked");
    }
    const TCliResult converted = Cli(args);
    ASSERT_EQ(converted.status, 0) << converted.err;
    // A run that succeeds writes nothing to standard error when that is no terminal.
    EXPECT_EQ(converted.err, "");
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        const std::string name = dir / ("f" + std::to_string(size));
        for (const TIdentity& identity : {alice, bob}) {
            const TCliResult opened = RunTool("age", {"-d", "-i", identity.file, name + ".age"}, {});
            EXPECT_EQ(opened.status, 0) << opened.err;
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes of binary data on
            // a mismatch.
            EXPECT_TRUE(opened.out == SampleBytes(size)) << opened.out.size() << " bytes";
        }
    }
}

// No recipient is given here, so the age files are locked with the new password from SW_NEW.
TEST(ConvertToAge, AgeDecryptsWithTheNewPasswordTypedOnItsTerminal)
{
    SKIP_WITHOUT_AGE();
    TTempDir dir;
    // An empty file, and 65537 bytes: one full chunk and a second that holds a single byte.
    const std::size_t sizes[] = {0, (64 << 10) + 1};
    std::vector<std::string> args{"--new-password-env", "SW_NEW", "convert", "--to-age"};
    for (const std::size_t size : sizes) {
        const std::string name = dir / ("p" + std::to_string(size));
        WriteFile(name, SampleBytes(size));
        ASSERT_EQ(Cli({"lock", name}).status, 0);
        args.push_back(name + ".locked");
    }
    ASSERT_EQ(Cli(args).status, 0);
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string name = dir / ("p" + std::to_string(size));
        // The stanza's name shows that the file is bound to a password and not to a key.
        EXPECT_NE(ReadFile(name + ".age").find("\n-> scrypt "), std::string::npos);
        // The last argument pairs a prompt to wait for with the answer to type. age asks on its
        // terminal, not on standard input.
        const TCliResult opened = RunTool("age", {"-d", name + ".age"}, {}, {{"Enter passphrase", kPassphrase}});
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_TRUE(opened.out == SampleBytes(size)) << opened.out.size() << " bytes";
        // A wrong password must fail before any plain text comes out, hence the check for empty
        // output as well as for the status.
        const TCliResult refused = RunTool("age", {"-d", name + ".age"}, {}, {{"Enter passphrase", "wrong"}});
        EXPECT_NE(refused.status, 0);
        EXPECT_EQ(refused.out, "");
    }
}

TEST(ConvertToAge, StandardInputGoesToStandardOutput)
{
    SKIP_WITHOUT_AGE();
    TTempDir dir;
    const TIdentity identity = MakeIdentity(dir, "id.txt");
    // 1048579 bytes, which is 16 full chunks and a last one of 3 bytes.
    const std::string plain = SampleBytes((1 << 20) + 3);
    WriteFile(dir / "f", plain);
    ASSERT_EQ(Cli({"lock", dir / "f"}).status, 0);
    // With "-" as the input and no -o, the result goes to standard output.
    const TCliResult piped = Cli({"convert", "--to-age", "-r", identity.recipient, "-"}, ReadFile(dir / "f.locked"));
    ASSERT_EQ(piped.status, 0) << piped.err;
    WriteFile(dir / "piped.age", piped.out);
    // A file to standard output, and to a file of its own name.
    const TCliResult named = Cli({"convert", "--to-age", "-r", identity.recipient, dir / "f.locked", "-o", "-"});
    ASSERT_EQ(named.status, 0) << named.err;
    WriteFile(dir / "named.age", named.out);
    ASSERT_EQ(Cli({"convert", "--to-age", "-r", identity.recipient, dir / "f.locked", "-o", dir / "out.age"}).status,
              0);
    // Each file is decrypted rather than compared with the others: a conversion draws fresh random
    // keys, so the same input never gives the same bytes twice.
    for (const char* file : {"piped.age", "named.age", "out.age"}) {
        SCOPED_TRACE(file);
        const TCliResult opened = RunTool("age", {"-d", "-i", identity.file, dir / file}, {});
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_TRUE(opened.out == plain);
    }
}

// Flips one bit at a time in a fresh copy of a good file, at places worked out from the age
// format: a text header that ends in a MAC line, a 16-byte nonce, then chunks of 64 KiB, each
// followed by a 16-byte tag.
TEST(ConvertToAge, AgeRefusesAFileWithAnyByteChangedOrCutShort)
{
    SKIP_WITHOUT_AGE();
    TTempDir dir;
    const TIdentity identity = MakeIdentity(dir, "id.txt");
    // 131081 bytes make two full chunks and a last one of 9 bytes; the offsets below and the cut
    // of 9 + 16 bytes depend on this size.
    WriteFile(dir / "f", SampleBytes((128 << 10) + 9));
    ASSERT_EQ(Cli({"lock", dir / "f"}).status, 0);
    ASSERT_EQ(Cli({"convert", "--to-age", "-r", identity.recipient, dir / "f.locked"}).status, 0);
    const std::string good = ReadFile(dir / "f.age");
    // Skips the 5 characters of "\n--- ", the 43 of the MAC (32 bytes in base64 without padding)
    // and the newline, which leads to the first byte of the nonce.
    const std::size_t payload = good.find("\n--- ") + 5 + 43 + 1;  // after the header's MAC line
    const struct {
        const char* what;
        std::size_t at;
    } changes[] = {
        {"the stanza's body", good.find("\n-> X25519 ") + 60},
        {"the header's MAC", payload - 10},
        {"the payload's nonce", payload + 3},
        {"the first chunk", payload + 16 + 1000},
        {"the second chunk's tag", payload + 16 + 2 * (64 << 10) + 16 - 1},
        {"the last byte", good.size() - 1},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        std::string bad = good;
        // XOR with a value other than zero always alters the byte, whatever it was.
        bad[change.at] = static_cast<char>(bad[change.at] ^ 0x20);
        WriteFile(dir / "bad.age", bad);
        // Only the status is checked: age writes chunks as it verifies them, so those ahead of the
        // damage may already be out.
        EXPECT_NE(RunTool("age", {"-d", "-i", identity.file, dir / "bad.age"}, {}).status, 0);
    }
    // Without its last chunk, the file ends on one not marked as the last.
    WriteFile(dir / "short.age", good.substr(0, good.size() - (9 + 16)));
    EXPECT_NE(RunTool("age", {"-d", "-i", identity.file, dir / "short.age"}, {}).status, 0);
    WriteFile(dir / "good.age", good);
    // The control: the untouched bytes open with the same identity, so the refusals above come
    // from the changes.
    EXPECT_EQ(RunTool("age", {"-d", "-i", identity.file, dir / "good.age"}, {}).status, 0);
}

// Needs no age installed, because nothing is decrypted: names, permissions and messages are
// checked, with a fixed recipient.
TEST(ConvertToAge, OutputsAreThoseOfTheFileCommands)
{
    TTempDir dir;
    const std::string recipient = "age1d0fuefmph9stu6x2j9adh0y45mcln2v2zkkspyh7cp908pnec9dshsg95l";
    WriteFile(dir / "f", "private");
    ASSERT_EQ(Cli({"lock", dir / "f"}).status, 0);
    ::chmod((dir / "f.locked").c_str(), 0640);
    const std::string locked = ReadFile(dir / "f.locked");
    ASSERT_EQ(Cli({"convert", "--to-age", "-r", recipient, dir / "f.locked"}).status, 0);
    EXPECT_EQ(PermissionBits(dir / "f.age"), 0640u);
    // Converting leaves the locked file in place, unchanged.
    EXPECT_EQ(ReadFile(dir / "f.locked"), locked);
    EXPECT_EQ(ReadFile(dir / "f.age").find("private"), std::string::npos);

    // A name without ".locked" gets ".age" added.
    WriteFile(dir / "g.bin", locked);
    ASSERT_EQ(Cli({"convert", "--to-age", "-r", recipient, dir / "g.bin"}).status, 0);
    EXPECT_TRUE(FileExists(dir / "g.bin.age"));

    // Five bytes are too few for a locked file. The rows below use it as their input too, so a row
    // that expects another message also shows that this mistake is reported ahead of the bad file.
    WriteFile(dir / "cut.locked", locked.substr(0, 5));
    WriteFile(dir / "norecipient", "# nobody\n");
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
        const char* leftOut;
    } failures[] = {
        {"no locked file",
         {"convert", "--to-age", "-r", recipient, dir / "cut.locked"},
         "Invalid file format",
         "cut.age"},
        {"a bad recipient",
         {"convert", "--to-age", "-r", recipient.substr(0, 40), dir / "cut.locked"},
         "Not an age recipient (age1...): " + recipient.substr(0, 40),
         "cut.age"},
        {"an empty recipients file",
         {"convert", "--to-age", "-R", dir / "norecipient", dir / "cut.locked"},
         dir / "norecipient" + " holds no recipient",
         "cut.age"},
        {"recipients and a password",
         {"--new-password-env", "SW_NEW", "convert", "--to-age", "-r", recipient, dir / "cut.locked"},
         "An age file goes to recipients (-r, -R) or to a new password, not both",
         "cut.age"},
        {"no new password",
         {"convert", "--to-age", dir / "cut.locked"},
         "No terminal to ask for the password: give it with --new-password-env VAR or --new-password-file FILE",
         "cut.age"},
    };
    // The whole of standard error is compared, so a second message would fail the row, as would an
    // output file left behind.
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        const TCliResult result = Cli(failure.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "sealwick-cli: " + failure.message + "\n");
        EXPECT_FALSE(FileExists(dir / failure.leftOut));
    }
}

// Bytes gone into the pipe before a failure are said to be incomplete, as
// the file commands say of theirs.
TEST(ConvertToAge, ACutShortInputSaysWhatStandardOutputGot)
{
    TTempDir dir;
    const std::string recipient = "age1d0fuefmph9stu6x2j9adh0y45mcln2v2zkkspyh7cp908pnec9dshsg95l";
    WriteFile(dir / "f", SampleBytes(3000000));
    // Locked in this process, with the password and method that Cli passes on the command line;
    // the two must agree.
    sealwick::lock_file("secret", dir / "f", sealwick::TMethod::TripleDES);
    const std::string locked = ReadFile(dir / "f.locked");

    // Only the last 3 bytes are missing, so the fault shows at the end, when earlier output is
    // already in the pipe.
    const TCliResult cut = Cli({"convert", "--to-age", "-r", recipient, "-"}, locked.substr(0, locked.size() - 3));
    EXPECT_EQ(cut.status, 1);
    EXPECT_GT(cut.out.size(), 0u);
    // The number in the message must equal the count of bytes that really arrived here.
    EXPECT_EQ(cut.err, "sealwick-cli: Invalid file format\nsealwick-cli: The " + std::to_string(cut.out.size()) +
                           " bytes written to standard output are incomplete: discard them\n");
}

// The memory of a conversion does not grow with the file: a 160 MiB file
// takes what a 32 MiB one takes (past the largest batch), give or take a
// few MiB (whatever the build's own overhead, as under AddressSanitizer).
TEST(ConvertToAge, MemoryStaysFlatInTheFilesSize)
{
    TTempDir dir;
    const std::string recipient = "age1d0fuefmph9stu6x2j9adh0y45mcln2v2zkkspyh7cp908pnec9dshsg95l";
    // Written and locked here piece by piece: a child started now begins
    // with this process's own peak, and only the conversions are children.
    const auto writeFile = [](const std::string& name, int mib) {
        std::ofstream file(name, std::ios::binary);
        const std::string piece = SampleBytes(1 << 20);
        for (int i = 0; i < mib; ++i)
            file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    };
    writeFile(dir / "small", 32);
    writeFile(dir / "big", 160);
    sealwick::lock_file("secret", dir / "small", sealwick::TMethod::TripleDES);
    sealwick::lock_file("secret", dir / "big", sealwick::TMethod::TripleDES);

    // The small file goes first because the peak covers the children run so far and cannot fall:
    // after the big one, its own figure would be hidden.
    ASSERT_EQ(Cli({"-q", "convert", "--to-age", "-r", recipient, dir / "small.locked"}).status, 0);
    const std::optional<long> small = ChildrenPeakKiB();
    ASSERT_EQ(Cli({"-q", "convert", "--to-age", "-r", recipient, dir / "big.locked"}).status, 0);
    // Started before this process holds what it reads from the pipe.
    const TCliResult piped = Cli({"-q", "convert", "--to-age", "-r", recipient, "-o", "-", dir / "big.locked"});
    EXPECT_EQ(piped.status, 0);
    // Where the system gives no figure, the comparison is skipped.
    if (const std::optional<long> peak = ChildrenPeakKiB()) {
        // The limit is 8 MiB, while the files differ by 128 MiB, so a conversion that held its
        // whole input would go far past it.
        EXPECT_LT(*peak - *small, 8 * 1024) << "KiB more for 160 MiB than for 32 MiB; " << *small << " KiB for 32";
    }
    // Sizes and not bytes: the two runs use different random keys, but the same input and
    // recipient give the same length.
    EXPECT_EQ(piped.out.size(), ReadFile(dir / "big.age").size());
}

}  // namespace
