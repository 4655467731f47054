/*
 * Checks memory and file streams on the same points: reads and writes start at a position that
 * both move, and a read delivers less than asked only at the end. The file tests work in a folder
 * of their own, and write and flush failures come from fault objects that live for one scope.
 * Open, create and write errors are compared by their whole message: a fixed text, the file name
 * and the system's reason.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/Stream.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

// Reads from the current position until a read delivers 0 bytes, so a caller can start midway. The
// chunk must not exceed the 64 bytes of the buffer.
std::string readAll(TStream& s, std::size_t chunk = 7)
{
    std::string all;
    char buffer[64];
    while (std::size_t n = s.Read(buffer, chunk))
        all.append(buffer, n);
    return all;
}

// Returns the message of the E that f raises. Any other exception passes through and fails the
// test, and the text for no exception matches none of the expected messages.
template <class E, class F>
std::string messageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

}  // namespace

TEST(MemoryStream, ReadsWritesAndSeeksLikeAFile)
{
    TMemoryStream s(std::string("abc\0def", 7));
    EXPECT_EQ(s.Size(), 7);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(readAll(s, 3), std::string("abc\0def", 7));
    char c;
    EXPECT_EQ(s.Read(&c, 1), 0u) << "reading at the end delivers nothing";

    s.SetPosition(2);
    s.Write("XYZW", 4);  // overwrites two bytes, appends two
    EXPECT_EQ(s.Position(), 6);
    // The stream held 7 bytes. Four written at offset 2 replace offsets 2 to 5, so the f at offset
    // 6 survives and the size stays 7.
    EXPECT_EQ(s.ToString(), std::string("abXYZW", 6) + "f");

    s.SetPosition(-5);
    EXPECT_EQ(s.Position(), 0) << "a negative position is clamped to the start";
}

TEST(MemoryStream, ShortReadAtTheEndAndGapsZeroFilled)
{
    TMemoryStream s;
    s.Write("12345", 5);
    s.SetPosition(3);
    char buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "45");

    // The position may pass the end: with 5 bytes held, the write at 8 fills offsets 5 to 7 with
    // zeros and makes 9 bytes.
    s.SetPosition(8);
    s.Write("!", 1);
    EXPECT_EQ(s.ToString(), std::string("12345\0\0\0!", 9));
}

TEST(MemoryStream, GrowsAcrossManyWrites)
{
    TMemoryStream s;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i);
        s.Write(piece.data(), piece.size());
        expected += piece;
    }
    EXPECT_EQ(s.ToString(), expected);
}

TEST(FileStream, CreateReplacesAndTruncatesThenReadsBack)
{
    TestFolder dir;
    const std::string name = dir / "data.bin";
    // The old content is 25 bytes, so a Create that did not truncate would show in the size of 3
    // expected below.
    write_file(name, "a much longer old content");
    {
        TFileStream out(name, TFileMode::Create);
        out.Write("new", 3);
        EXPECT_EQ(out.Size(), 3);
    }
    TFileStream in(name, TFileMode::OpenRead);
    EXPECT_EQ(in.Size(), 3);
    EXPECT_EQ(readAll(in), "new");
    in.SetPosition(1);
    EXPECT_EQ(readAll(in), "ew");
}

TEST(FileStream, ReadDeliversEverythingInOneCall)
{
    TestFolder dir;
    const std::string name = dir / "big";
    const std::string content(300000, 'q');
    write_file(name, content);
    TFileStream in(name, TFileMode::OpenRead);
    std::string buffer(400000, '\0');
    // Asks for 400000 bytes where 300000 exist; the position then moves by what was delivered, not
    // by what was asked.
    EXPECT_EQ(in.Read(buffer.data(), buffer.size()), content.size());
    EXPECT_EQ(in.Position(), static_cast<std::int64_t>(content.size()));
}

TEST(FileStream, OpenErrorsNameTheFileAsGiven)
{
    TestFolder dir;
    write_file(dir / "plain", "x");
    const std::string missing = dir / "sub/../missing.txt";
    EXPECT_EQ(messageOf<EFOpenError>([&] { TFileStream s(missing, TFileMode::OpenRead); }),
              kCannotOpenFile + missing + ": No such file or directory");
    // On POSIX a plain open of a folder for reading succeeds, so the stream has to detect the
    // folder itself.
    EXPECT_EQ(messageOf<EFOpenError>([&] { TFileStream s(dir.path().string(), TFileMode::OpenRead); }),
              kCannotOpenFile + dir.path().string() + ": Is a directory")
        << "a folder is not a readable file";
}

TEST(FileStream, CreateErrorsNameTheFileAsGiven)
{
    TestFolder dir;
    write_file(dir / "plain", "x");
    const std::string underFile = dir / "plain/out";  // a file stands where a folder should be
    const std::string missingFolder = dir / "nowhere/out";
    const std::pair<std::string, const char*> cases[] = {
        {underFile, "Not a directory"},
        {missingFolder, "No such file or directory"},
        {dir.path().string(), "Is a directory"},
    };
    for (const auto& [name, reason] : cases) {
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding by its name.
        EXPECT_EQ(messageOf<EFCreateError>([&file = name] { TFileStream s(file, TFileMode::Create); }),
                  kCannotCreateFile + name + ": " + reason);
    }
}

TEST(FileStream, FailedAndShortWritesRaiseWithTheErrorName)
{
    TestFolder dir;
    const std::string name = dir / "out";
    {
        TFileStream out(name, TFileMode::Create);
        // Declared after the stream, so the file is created without the fault, and the fault
        // object is destroyed before the stream.
        DiskFaults faults(DiskFaults::failing(TFileOp::Write, EIO));
        EXPECT_EQ(messageOf<EFCreateError>([&] { out.Write("abc", 3); }),
                  kCannotCreateFile + name + ": Input/output error");
    }
    {
        TFileStream out(name, TFileMode::Create);
        out.SetErrorName("shown.txt");
        DiskFaults faults(DiskFaults::fullAfter(5));
        // These 5 bytes use up all the room; the next write fails and adds nothing, as the file's
        // content shows at the end.
        out.Write("12345", 5);
        EXPECT_EQ(messageOf<EFCreateError>([&] { out.Write("678", 3); }),
                  std::string(kCannotCreateFile) + "shown.txt: No space left on device");
    }
    EXPECT_EQ(read_file(name), "12345");
}

TEST(FileStream, FlushFailureIsAnError)
{
    TestFolder dir;
    TFileStream out(dir / "out", TFileMode::Create);
    out.Write("abc", 3);
    DiskFaults faults(DiskFaults::failing(TFileOp::Flush, EIO));
    EXPECT_THROW(out.FlushToDisk(), EFCreateError);
}

TEST(Exceptions, CarryTheSystemsMessages)
{
    EXPECT_EQ(EFOpenError("a b.txt").Message(), std::string(kCannotOpenFile) + "a b.txt");
    EXPECT_EQ(EFCreateError("c").Message(), std::string(kCannotCreateFile) + "c");
    // The system's reason follows the name where there is one.
    EXPECT_EQ(EFCreateError("c", ENOSPC).Message(), std::string(kCannotCreateFile) + "c: No space left on device");
    EXPECT_EQ(EFOpenError("a b.txt", EACCES).Message(), std::string(kCannotOpenFile) + "a b.txt: Permission denied");
    // An error code of 0 means no reason: neither colon nor system text follows the name.
    EXPECT_EQ(EFOpenError("d", 0).Message(), std::string(kCannotOpenFile) + "d");
    EXPECT_STREQ(ECipherException(kInvalidFileFormat).what(), kInvalidFileFormat);
}
