// The names kept for the earlier program's callers: each gives what the
// live routine under it gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
    // The lambdas below capture nothing, so they convert to plain function pointers. Fixing the
    // test key inside them hides that the methods take different key types, and one row shape
    // serves them all.
    struct Named {
        TMethod method;
        TStreamProc stream;
        TFileProc file;
        TUncommittedProc uncommitted;
        TTextProc text;
    };
    // The Rijndael row differs from the others in passing its key as a pointer and a length, since
    // that key has no single fixed size.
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
    // A method added to the table without a row here stops the test at once, instead of leaving
    // the new method silently untested.
    ASSERT_EQ(std::size(named), kMethodTable.size());
    // 53 is 6 * 8 + 5 and also 3 * 16 + 5, so the last block is partial for 8-byte and 16-byte
    // blocks alike and the padding is exercised in each method.
    const std::string plain = counting_bytes(53);
    for (const Named& n : named) {
        SCOPED_TRACE(entry_of(n.method).name);
        // The reference for the stream, file and uncommitted forms below. They are compared with
        // these bytes and not just with their own round trip, which two matching mistakes could
        // pass.
        const std::string locked = run_stream(n.method, plain, true);
        TMemoryStream in(plain);
        TMemoryStream out;
        n.stream(in, out, true);
        EXPECT_EQ(out.ToString(), locked);
        // Decryption starts from the reference bytes, not from what the named procedure has just
        // written, so a wrong result in one direction does not blur the check of the other.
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
        // The returned pointer is a temporary that lives to the end of the statement, so Commit
        // runs before the atomic file is destroyed. The target is read only after that.
        n.uncommitted(dir / "plain", dir / "again", true)->Commit();
        EXPECT_EQ(read_file(dir / "again"), locked);
        n.uncommitted(dir / "locked", dir / "again back", false)->Commit();
        EXPECT_EQ(read_file(dir / "again back"), plain);

        // Text output has its own reference, because it is not the raw bytes of the stream form.
        // with_method turns the run-time method into the constant m.value that the method_text
        // template needs.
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
    // Operations that produce a file use the name "out" in the folder, so one check after the call
    // covers them. The Base64 text given to DecryptString decodes to eight bytes, a whole Blowfish
    // block, so its length gives no other ground for refusal.
    const struct {
        const char* name;
        TOperation run;
    } operations[] = {
        {"EncryptString", [](TSwCipher& c, const TestFolder&) { c.EncryptString("x"); }},
        {"DecryptString", [](TSwCipher& c, const TestFolder&) { c.DecryptString("AAAAAAAAAAA="); }},
        {"EncryptStream",
         [](TSwCipher& c, const TestFolder& dir) {
             TMemoryStream in("x");
             // Create makes the file before the cipher is called, so after a refusal it exists but
             // must be empty.
             TFileStream out(dir / "out", TFileMode::Create);
             c.EncryptStream(in, out);
         }},
        {"DecryptStream",
         [](TSwCipher& c, const TestFolder& dir) {
             // Sixteen bytes are two whole Blowfish blocks. The chained mode is then the reason
             // for the refusal, not an input of the wrong length.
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
        // A new component and folder for each operation, so that nothing left by an earlier
        // refusal can influence the next.
        TSwBlowfish bf;
        bf.SetKey(kBFKey);
        // The key is already set at this point; without it, a complaint about a missing key could
        // come first and hide the one about the mode.
        bf.CipherMode = cmCBC;
        TestFolder dir;
        write_file(dir / "in", std::string(16, '\0'));
        EXPECT_EQ(message_of<Exception>([&] { op.run(bf, dir); }), kCipherModeCbcNotSupported);
        // A missing file and an empty one both count as nothing written, since the stream cases
        // create the file themselves and the others need not.
        const std::string out = std::filesystem::exists(dir / "out") ? read_file(dir / "out") : "";
        EXPECT_EQ(out, "") << "nothing of the input is written";
    }
}

TEST(LegacyNames, TheVersionReadsOneZeroWhateverIsWritten)
{
    TSwRijndael rdl;
    EXPECT_EQ(rdl.GetVersion(), "1.0");
    // The setter accepts a value without an error, but the value is not what the getter gives
    // back.
    rdl.SetVersion("2.5");
    EXPECT_EQ(rdl.GetVersion(), "1.0");
}

TEST(LegacyNames, XorMemChangesExactlyCountBytes)
{
    // Zero, and counts on and beside multiples of 4 and 16, where a routine working in larger
    // units would have to treat the remaining bytes separately.
    for (std::uint32_t count : {0u, 1u, 3u, 4u, 5u, 7u, 15u, 16u, 17u}) {
        // The buffers are 24 bytes long, so even the largest count, 17, leaves seven bytes that
        // must stay 0xA5. The source bytes run from 1 to 24 and are never zero, so a byte that was
        // skipped shows: the first must become 0xA5 ^ 1 = 0xA4.
        std::vector<std::uint8_t> destination(24, 0xA5), source(24);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = std::uint8_t(i + 1);
        XorMem(destination.data(), source.data(), count);
        for (std::size_t i = 0; i < destination.size(); ++i)
            EXPECT_EQ(destination[i], i < count ? std::uint8_t(0xA5 ^ (i + 1)) : 0xA5) << count << " at " << i;
    }
}

// The block routines' flag keeps its sense (true encrypts).
TEST(LegacyNames, TheBlockRoutinesFlagTrueEncryptsAgainstKnownAnswers)
{
    // FIPS 46-3 and FIPS-197 (appendix C.1) known answers.
    const auto desKey = key_from_hex<TKey64>("133457799bbcdff1");
    const auto desPlain = key_from_hex<TDESBlock>("0123456789abcdef");
    const auto desCipher = key_from_hex<TDESBlock>("85e813540f0ab405");
    const auto aesKey = key_from_hex<TKey128>("009e604a6e419cd6a010ed980eea3d8a");
    const auto aesPlain = key_from_hex<TRDLBlock>("00112233445566778899aabbccddeeff");
    const auto aesCipher = key_from_hex<TRDLBlock>("69c4e0d86a7b0430d8cdb78070b4c55a");

    // The plain and cipher blocks swap roles with the flag, so decryption is held to the published
    // answer too and not merely to undoing this program's own encryption.
    for (const bool encrypt : {true, false}) {
        // For these three ciphers the direction is fixed when the context is set up and the block
        // call takes no flag, so each pass needs a context of its own.
        TDESContext des;
        InitEncryptDES(desKey, des, encrypt);
        TDESBlock block = encrypt ? desPlain : desCipher;
        EncryptDES(des, block);
        EXPECT_EQ(block, encrypt ? desCipher : desPlain) << "DES, encrypt " << encrypt;

        // K1 = K2 makes two-key Triple DES single DES.
        TKey128 tripleKey;
        // The middle step of Triple DES decrypts with the second half of the key. With equal
        // halves it undoes the first step and one DES encryption remains, so the DES answer serves
        // here as well.
        std::memcpy(tripleKey.data(), desKey.data(), 8);
        std::memcpy(tripleKey.data() + 8, desKey.data(), 8);
        TTripleDESContext triple;
        InitEncryptTripleDES(tripleKey, triple, encrypt);
        // The block routines work in place, so the input must be restored after the DES call
        // above.
        block = encrypt ? desPlain : desCipher;
        EncryptTripleDES(triple, block);
        EXPECT_EQ(block, encrypt ? desCipher : desPlain) << "Triple DES, encrypt " << encrypt;

        TRDLContext rdl;
        // The length is in bytes: 16 selects the 128-bit key of the known answer.
        InitEncryptRDL(aesKey.data(), 16, rdl, encrypt);
        TRDLBlock wide = encrypt ? aesPlain : aesCipher;
        EncryptRDL(rdl, wide);
        EXPECT_EQ(wide, encrypt ? aesCipher : aesPlain) << "Rijndael, encrypt " << encrypt;
    }
}

TEST(LegacyNames, TheBlowfishRoutinesGiveTheLiveRoutinesBytes)
{
    const auto key = key_from_hex<TKey128>("0123456789abcdeffedcba9876543210");
    TBFContext live;
    TBFContext earlier;
    // The two set-ups must fill the whole context alike. This is an ASSERT because comparing
    // blocks made under different key schedules would say nothing about the block routines.
    bf_init(key, live);
    InitEncryptBF(key, earlier);
    ASSERT_EQ(0, std::memcmp(&live, &earlier, sizeof live));

    const auto plain = key_from_hex<TBFBlock>("0011223344556677");
    // Unlike the ciphers above, Blowfish uses one context for both directions and takes the flag
    // with each block. The same starting block can serve both, as any eight bytes can be
    // decrypted.
    for (const bool encrypt : {true, false}) {
        TBFBlock expected = plain;
        bf_crypt_block(live, expected, direction_of(encrypt));
        TBFBlock block = plain;
        EncryptBF(earlier, block, encrypt);
        EXPECT_EQ(block, expected) << "encrypt " << encrypt;
        // Guards against both routines leaving the block untouched, which the comparison above
        // would accept.
        EXPECT_NE(block, plain);
    }
}
