// The names kept for the earlier program's callers: each gives what the
// live routine under it gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/EncryptedText.h"
#include "engine/LegacyNames.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "tests/engine/EngineSupport.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

// Each named procedure is its method's stream, file or text procedure, in
// the direction its flag gives.
TEST(LegacyNames, TheNamedProceduresAreThoseOfTheirMethod)
{
    using TStreamProc = void (*)(TStream&, TStream&, bool);
    using TFileProc = void (*)(const std::string&, const std::string&, bool);
    using TUncommittedProc = std::unique_ptr<TAtomicFile> (*)(const std::string&, const std::string&, bool);
    using TTextProc = std::string (*)(const std::string&, bool);
    struct Named {
        TMethod method;
        TStreamProc stream;
        TFileProc file;
        TUncommittedProc uncommitted;
        TTextProc text;
    };
    const Named named[] = {
        {TMethod::Blowfish, [](TStream& i, TStream& o, bool e) { BFEncryptStream(i, o, kBFKey, e); },
         [](const std::string& i, const std::string& o, bool e) { BFEncryptFile(i, o, kBFKey, e); },
         [](const std::string& i, const std::string& o, bool e) { return BFEncryptFileUncommitted(i, o, kBFKey, e); },
         [](const std::string& t, bool e) { return BFEncryptStringEx(t, kBFKey, e); }},
        {TMethod::DES, [](TStream& i, TStream& o, bool e) { DESEncryptStream(i, o, kDESKey, e); },
         [](const std::string& i, const std::string& o, bool e) { DESEncryptFile(i, o, kDESKey, e); },
         [](const std::string& i, const std::string& o, bool e) { return DESEncryptFileUncommitted(i, o, kDESKey, e); },
         [](const std::string& t, bool e) { return DESEncryptStringEx(t, kDESKey, e); }},
        {TMethod::TripleDES, [](TStream& i, TStream& o, bool e) { TripleDESEncryptStream(i, o, k3DESKey, e); },
         [](const std::string& i, const std::string& o, bool e) { TripleDESEncryptFile(i, o, k3DESKey, e); },
         [](const std::string& i, const std::string& o, bool e) {
             return TripleDESEncryptFileUncommitted(i, o, k3DESKey, e);
         },
         [](const std::string& t, bool e) { return TripleDESEncryptStringEx(t, k3DESKey, e); }},
        {TMethod::Rijndael,
         [](TStream& i, TStream& o, bool e) { RDLEncryptStream(i, o, kRDLKey.data(), kRDLKeySize, e); },
         [](const std::string& i, const std::string& o, bool e) {
             RDLEncryptFile(i, o, kRDLKey.data(), kRDLKeySize, e);
         },
         [](const std::string& i, const std::string& o, bool e) {
             return RDLEncryptFileUncommitted(i, o, kRDLKey.data(), kRDLKeySize, e);
         },
         [](const std::string& t, bool e) { return RDLEncryptStringEx(t, kRDLKey.data(), kRDLKeySize, e); }},
    };
    ASSERT_EQ(std::size(named), kMethodTable.size());
    const std::string plain = counting_bytes(53);
    for (const Named& n : named) {
        SCOPED_TRACE(entry_of(n.method).name);
        const std::string locked = run_stream(n.method, plain, true);
        TMemoryStream in(plain);
        TMemoryStream out;
        n.stream(in, out, true);
        EXPECT_EQ(out.ToString(), locked);
        TMemoryStream lockedIn(locked);
        TMemoryStream back;
        n.stream(lockedIn, back, false);
        EXPECT_EQ(back.ToString(), plain);

        TestFolder dir;
        write_file(dir / "plain", plain);
        n.file(dir / "plain", dir / "locked", true);
        EXPECT_EQ(read_file(dir / "locked"), locked);
        n.file(dir / "locked", dir / "back", false);
        EXPECT_EQ(read_file(dir / "back"), plain);
        n.uncommitted(dir / "plain", dir / "again", true)->Commit();
        EXPECT_EQ(read_file(dir / "again"), locked);
        n.uncommitted(dir / "locked", dir / "again back", false)->Commit();
        EXPECT_EQ(read_file(dir / "again back"), plain);

        const std::string text = n.text(plain, true);
        EXPECT_EQ(text, with_method(n.method, [&](auto m) {
                      return method_text<m.value>(plain, test_key<m.value>(), TDirection::Encrypt);
                  }));
        EXPECT_EQ(n.text(text, false), plain);
    }
}

// Chained mode has no implementation: a component set to it must refuse
// each operation before it writes anything, never give ECB under a CBC label.
TEST(LegacyNames, ChainedModeIsRefusedByEveryOperation)
{
    using TOperation = std::function<void(TSwCipher&, const TestFolder&)>;
    const struct {
        const char* name;
        TOperation run;
    } operations[] = {
        {"EncryptString", [](TSwCipher& c, const TestFolder&) { c.EncryptString("x"); }},
        {"DecryptString", [](TSwCipher& c, const TestFolder&) { c.DecryptString("AAAAAAAAAAA="); }},
        {"EncryptStream",
         [](TSwCipher& c, const TestFolder& dir) {
             TMemoryStream in("x");
             TFileStream out(dir / "out", TFileMode::Create);
             c.EncryptStream(in, out);
         }},
        {"DecryptStream",
         [](TSwCipher& c, const TestFolder& dir) {
             TMemoryStream in(std::string(16, '\0'));
             TFileStream out(dir / "out", TFileMode::Create);
             c.DecryptStream(in, out);
         }},
        {"EncryptFile", [](TSwCipher& c, const TestFolder& dir) { c.EncryptFile(dir / "in", dir / "out"); }},
        {"DecryptFile", [](TSwCipher& c, const TestFolder& dir) { c.DecryptFile(dir / "in", dir / "out"); }},
        {"EncryptFileUncommitted",
         [](TSwCipher& c, const TestFolder& dir) { c.EncryptFileUncommitted(dir / "in", dir / "out")->Commit(); }},
        {"DecryptFileUncommitted",
         [](TSwCipher& c, const TestFolder& dir) { c.DecryptFileUncommitted(dir / "in", dir / "out")->Commit(); }},
        {"TextCipher", [](TSwCipher& c, const TestFolder&) { c.TextCipher()->Encrypt("x"); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        TSwBlowfish bf;
        bf.SetKey(kBFKey);
        bf.CipherMode = cmCBC;
        TestFolder dir;
        write_file(dir / "in", std::string(16, '\0'));
        EXPECT_EQ(message_of<Exception>([&] { op.run(bf, dir); }), kCipherModeCbcNotSupported);
        const std::string out = std::filesystem::exists(dir / "out") ? read_file(dir / "out") : "";
        EXPECT_EQ(out, "") << "nothing of the input is written";
    }
}

TEST(LegacyNames, TheVersionReadsOneZeroWhateverIsWritten)
{
    TSwRijndael rdl;
    EXPECT_EQ(rdl.GetVersion(), "1.0");
    rdl.SetVersion("2.5");
    EXPECT_EQ(rdl.GetVersion(), "1.0");
}

TEST(LegacyNames, XorMemChangesExactlyCountBytes)
{
    for (std::uint32_t count : {0u, 1u, 3u, 4u, 5u, 7u, 15u, 16u, 17u}) {
        std::vector<std::uint8_t> destination(24, 0xA5), source(24);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = std::uint8_t(i + 1);
        XorMem(destination.data(), source.data(), count);
        for (std::size_t i = 0; i < destination.size(); ++i)
            EXPECT_EQ(destination[i], i < count ? std::uint8_t(0xA5 ^ (i + 1)) : 0xA5) << count << " at " << i;
    }
}
