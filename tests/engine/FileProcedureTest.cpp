#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/BlockStream.h"
#include "engine/EncryptedText.h"
#include "engine/Operations.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Names = std::vector<std::string>;
const std::string kPassword = "pass";

}  // namespace

TEST(FileProcedures, LockAndUnlockAppendTheirSuffixToTheUnchangedName)
{
    for (const TMethodEntry& m : kMethodTable) {
        SCOPED_TRACE(m.name);
        TestFolder dir;
        // 100003 is no multiple of 8 or 16, so the last block is a partly filled one for either
        // block size.
        const std::string content = counting_bytes(100003);
        write_file(dir / "notes.txt", content);
        write_file(dir / "notes.txt.locked", "an older locked file, to be replaced");

        lock_file(kPassword, dir / "notes.txt", m.method);
        const std::string locked = read_file(dir / "notes.txt.locked");
        // Integer division drops the rest and the + 1 adds the closing block, which is there even
        // when the content fills its blocks exactly. With blocks of 8 bytes, 100003 / 8 is 12500
        // and the file has 12501 * 8 = 100008 bytes; with blocks of 16 it has 6251 * 16 = 100016.
        EXPECT_EQ(locked.size(), (content.size() / m.blockSize + 1) * m.blockSize);
        EXPECT_TRUE(read_file(dir / "notes.txt") == content) << "the input is only read";

        unlock_file(kPassword, dir / "notes.txt.locked", m.method);
        EXPECT_TRUE(read_file(dir / "notes.txt.locked.unlocked") == content);
        // Comparing the whole listing also catches a temporary file left behind, which the reads
        // above would not notice.
        EXPECT_EQ(dir.entries(), (Names{"notes.txt", "notes.txt.locked", "notes.txt.locked.unlocked"}));
    }
}

TEST(FileProcedures, FileHoldsExactlyTheBlockStream)
{
    TestFolder dir;
    const std::string content = counting_bytes(77);
    write_file(dir / "data", content);
    method_file<TMethod::DES>(dir / "data", dir / "out", kDESKey, TDirection::Encrypt);
    EXPECT_EQ(read_file(dir / "out"), run_stream(TMethod::DES, content, true));

    // Any name may be unlocked; ".unlocked" is simply appended.
    std::filesystem::rename(dir / "out", dir / "plain.bin");
    TSwDES des;
    des.SetKey(kDESKey);
    des.DecryptFile(dir / "plain.bin", dir / "plain.bin.unlocked");
    EXPECT_EQ(read_file(dir / "plain.bin.unlocked"), content);
}

TEST(FileProcedures, MissingInputNamesItAndCreatesNothing)
{
    TestFolder dir;
    const std::string missing = dir / "missing.txt";
    // The reason at the end is the system's own text for the error, so this string holds where the
    // platform words it this way.
    const std::string expected = kCannotOpenFile + missing + ": No such file or directory";
    EXPECT_EQ(message_of<EFOpenError>([&] { lock_file(kPassword, missing, TMethod::Blowfish); }), expected);
    EXPECT_EQ(message_of<EFOpenError>([&] { unlock_file(kPassword, missing, TMethod::Rijndael); }), expected);
    // An empty listing shows that the input is opened before anything is created for the output.
    EXPECT_EQ(dir.entries(), Names{});
}

TEST(FileProcedures, OutputThatCannotBeCreatedIsNamedAsGiven)
{
    TestFolder dir;
    write_file(dir / "data", "content");
    std::filesystem::create_directory(dir / "data.locked");
    EXPECT_EQ(message_of<EFCreateError>([&] { lock_file(kPassword, dir / "data", TMethod::TripleDES); }),
              kCannotCreateFile + (dir / "data.locked") + ": Is a directory");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "data.locked"));

    const std::string underFile = dir / "data/out";  // a file stands where a folder should be
    EXPECT_EQ(message_of<EFCreateError>(
                  [&] { method_file<TMethod::Blowfish>(dir / "data", underFile, kBFKey, TDirection::Encrypt); }),
              kCannotCreateFile + underFile + ": Not a directory");
    EXPECT_EQ(dir.entries(), (Names{"data", "data.locked"}));
}

// Whatever stops a file procedure, no partial or empty output appears under
// the final name, an existing output stays as it was, and the message names
// the output as the user knows it.
TEST(FileProcedures, FailuresLeaveNoPartialOutputAndKeepAnExistingOne)
{
    struct Case {
        const char* what;
        std::size_t inputSize;
        bool lock;
        std::function<void()> arrange;
        std::string expected;  // "create: reason" stands for the error that names the output
        TProgressProc progress = {};
    };
    const std::vector<Case> cases = {
        {"invalid file format", 5, false, [] {}, kInvalidFileFormat},
        {"invalid file format, empty input", 0, false, [] {}, kInvalidFileFormat},
        {"disk full", 300000, true, [] { SetFileFaultHook(DiskFaults::fullAfter(100000)); },
         "create: No space left on device"},
        {"write error", 300000, false, [] { SetFileFaultHook(DiskFaults::failing(TFileOp::Write, EIO)); },
         "create: Input/output error"},
        {"flush error", 1000, true, [] { SetFileFaultHook(DiskFaults::failing(TFileOp::Flush, EIO)); },
         "create: Input/output error"},
        {"cancelled", 300000, true, [] {}, "Operation aborted", [](std::int64_t, std::int64_t) { throw EAbort(); }},
    };
    for (const Case& c : cases) {
        for (bool outputExists : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (outputExists ? ", output exists" : ", no output yet"));
            TestFolder dir;
            const std::string input = dir / (c.lock ? "data" : "data.locked");
            const std::string output = input + (c.lock ? ".locked" : ".unlocked");
            write_file(input, counting_bytes(c.inputSize));
            if (outputExists)
                write_file(output, "precious");
            const Names before = dir.entries();

            c.arrange();
            std::string message;
            try {
                lock_or_unlock_file(c.lock, kPassword, input, TMethod::Blowfish, c.progress);
                message = "(nothing raised)";
            } catch (const Exception& e) {
                message = e.Message();
            }
            SetFileFaultHook({});

            EXPECT_EQ(message, c.expected.starts_with("create: ")
                                   ? kCannotCreateFile + output + ": " + c.expected.substr(8)
                                   : c.expected);
            EXPECT_EQ(dir.entries(), before) << "no output and no temporary file left behind";
            if (outputExists) {
                EXPECT_EQ(read_file(output), "precious");
            }
        }
    }
}
