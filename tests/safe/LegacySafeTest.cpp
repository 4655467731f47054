#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SafeText.h"
#include "safe/SafeFile.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Strings = std::vector<std::string>;

// A label and phrase of the lengths the earlier program's safes carry.
constexpr std::string_view kOldLabelText = "Old Safe Label!";
// The lengths 15 and 44 are part of what makes such a section acceptable, so the assertion below
// guards against an edit that would make the tests fail for the wrong reason.
constexpr std::string_view kOldPhraseText = "A legacy phrase of forty-four ASCII letters.";
static_assert(kOldLabelText.size() == 15 && kOldPhraseText.size() == 44);
const std::string kOldLabel(kOldLabelText);
const std::string kOldPhrase(kOldPhraseText);

const TCheckTexts kOldCheck{kOldLabel, kOldPhrase};

class LegacySafeTest : public testing::Test {
protected:
    static TSafeFile::OpenResult TryOpen(const std::string& path, const SafeKey& key, std::optional<TSafeFile>& safe,
                                         const std::optional<TCheckTexts>& check = kOldCheck)
    {
        const auto result = TSafeFile::Open(path, key.method, key.password, safe, check);
        EXPECT_EQ(safe.has_value(), result == TSafeFile::OpenResult::Opened);
        return result;
    }

    // Must stay above path: members are initialised in the order they are declared, and path is
    // built from the folder.
    TestFolder folder;
    const std::string path = folder / "old.sfe";
    const Items items = {{"mail", "hunter2"}, {"bank", "1234"}};
};

TEST_F(LegacySafeTest, OpensEditsAndChangesPasswordUnderEveryMethod)
{
    for (const SafeKey& key : AllMethods()) {
        SCOPED_TRACE(key.method);
        write_file(path, SafeText(key, items, kOldLabel, kOldPhrase));
        // Kept apart from the full comparison so that the test can check that the file still
        // begins with this very section after the save.
        const std::string firstSection = SectionText(key.Enc(kOldLabel), key.Enc(kOldPhrase));

        std::optional<TSafeFile> safe;
        ASSERT_EQ(TryOpen(path, key, safe), TSafeFile::OpenResult::Opened);
        EXPECT_EQ(safe->Names(), (Strings{"mail", "bank"}));
        EXPECT_EQ(safe->Show("bank"), "1234");

        // Saved with its own validation section, not ours.
        safe->Store("mail", "changed");
        // Add gives the item an empty value, which is why "new" appears with "" in the expected
        // text.
        EXPECT_TRUE(safe->Add("new"));
        safe->Save();
        EXPECT_EQ(read_file(path),
                  SafeText(key, {{"mail", "changed"}, {"bank", "1234"}, {"new", ""}}, kOldLabel, kOldPhrase));
        EXPECT_EQ(read_file(path).substr(0, firstSection.size()), firstSection);

        // The same texts re-encrypted under the new password.
        const SafeKey next{key.method, "fresh"};
        // The label and the phrase stay the same texts and just their encrypted forms change, so
        // the safe is still recognised by the same rule under the new password.
        safe->ChangePassword(next.password);
        safe->Save();
        EXPECT_EQ(read_file(path),
                  SafeText(next, {{"mail", "changed"}, {"bank", "1234"}, {"new", ""}}, kOldLabel, kOldPhrase));
        std::optional<TSafeFile> again;
        ASSERT_EQ(TryOpen(path, next, again), TSafeFile::OpenResult::Opened);
        EXPECT_EQ(again->Names(), (Strings{"mail", "bank", "new"}));
        // The optional still holds the safe opened two lines above, so this call also shows that a
        // failed open empties it. Which failure the old password gives depends on the method.
        EXPECT_EQ(TryOpen(path, key, again), OldPasswordResult(key.method));
    }
}

TEST_F(LegacySafeTest, AnUnconfirmedCheckOpensNothingAndTellsThePhrase)
{
    for (const SafeKey& key : AllMethods()) {
        SCOPED_TRACE(key.method);
        write_file(path, SafeText(key, items, kOldLabel, kOldPhrase));
        const std::string bytes = read_file(path);
        std::optional<TSafeFile> safe = TSafeFile::Create(folder / "other.sfe", key.method, key.password);
        TCheckTexts found;
        EXPECT_EQ(TSafeFile::Open(path, key.method, key.password, safe, std::nullopt, &found),
                  TSafeFile::OpenResult::UnconfirmedCheck);
        EXPECT_FALSE(safe.has_value());
        EXPECT_EQ(found, kOldCheck);
        EXPECT_EQ(read_file(path), bytes);

        // Other texts than those confirmed: not a right password.
        const TCheckTexts otherCheck{kOldLabel, "Another phrase, of forty-four ASCII letters."};
        EXPECT_EQ(TryOpen(path, key, safe, otherCheck), TSafeFile::OpenResult::InvalidPassword);
    }
}

TEST_F(LegacySafeTest, AnotherPasswordOrMethodDoesNotOpen)
{
    const SafeKey key{TMethod::TripleDES, "oldpass"};
    write_file(path, SafeText(key, items, kOldLabel, kOldPhrase));
    for (const SafeKey& other : {SafeKey{TMethod::TripleDES, "oldpasS"}, SafeKey{TMethod::TripleDES, "x"},
                                 SafeKey{TMethod::Blowfish, "oldpass"}, SafeKey{TMethod::DES, "oldpass"},
                                 SafeKey{TMethod::Rijndael, "oldpass"}}) {
        SCOPED_TRACE(other.method);
        SCOPED_TRACE(other.password);
        std::optional<TSafeFile> safe;
        EXPECT_EQ(TryOpen(path, other, safe), TSafeFile::OpenResult::InvalidPassword);
    }
}

TEST_F(LegacySafeTest, AFirstSectionOfOtherTextsDoesNotOpen)
{
    const SafeKey key = AllMethods()[0];
    const std::vector<std::pair<std::string, std::string>> firsts = {
        {kOldLabel.substr(1), kOldPhrase},  // label of 14
        {kOldLabel + "x", kOldPhrase},  // label of 16
        {kOldLabel, kOldPhrase.substr(1)},  // phrase of 43
        {kOldLabel, kOldPhrase + "x"},  // phrase of 45
        {"Old Safe Label\x7f", kOldPhrase},  // not printable
        {kOldLabel, "A legacy phrase of forty-four ASCII letters\n"},
        {"Old Safe L\xe4"
         "bel!",
         kOldPhrase},  // not ASCII
    };
    for (const auto& [label, phrase] : firsts) {
        SCOPED_TRACE(label + " / " + phrase);
        write_file(path, SafeText(key, items, label, phrase));
        std::optional<TSafeFile> safe;
        EXPECT_EQ(TryOpen(path, key, safe, std::nullopt), TSafeFile::OpenResult::InvalidPassword);
    }

    // A file that is no safe at all.
    for (const std::string text : {"", "[plain]\r\nvalue=text\r\n", "[QUJD]\r\nvalue=QUJD\r\n", "just text"}) {
        write_file(path, text);
        std::optional<TSafeFile> safe;
        EXPECT_EQ(TryOpen(path, key, safe, std::nullopt), TSafeFile::OpenResult::CouldNotOpen) << text;
    }
}

// Every password that differs from the right one in one character (each
// position, each printable ASCII character), for safes of ours and of the
// earlier program, under every method. Under Blowfish a near key gives a
// near mask, whose view of the check texts is near them and often
// printable: only the exact check tells it apart. A near password opens a
// safe only when it makes the same key (a bit that DES ignores; Rijndael's
// key, which no password reaches).
TEST_F(LegacySafeTest, NoPasswordOneCharacterOffOpensASafe)
{
    const std::string right = "Pa5s:wd!";
    const std::string probe = "a probe text of three blocks";
    struct Layout {
        const char* name;
        std::string label, phrase;
        std::optional<TCheckTexts> check;
    };
    const std::vector<Layout> layouts = {
        {"ours, no check confirmed", std::string(kValidationLabel), std::string(kValidationPhrase), std::nullopt},
        {"ours, a check confirmed", std::string(kValidationLabel), std::string(kValidationPhrase), kOldCheck},
        {"earlier program's", kOldLabel, kOldPhrase, kOldCheck},
    };
    for (const SafeKey& method : AllMethods()) {
        const SafeKey key{method.method, right};
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.name);
            SCOPED_TRACE(key.method);
            write_file(path, SafeText(key, items, layout.label, layout.phrase));
            std::size_t opened = 0, sameKey = 0;
            for (std::size_t at = 0; at < right.size(); ++at) {
                for (char c = 0x20; c < 0x7f; ++c) {
                    if (c == right[at])
                        continue;
                    SafeKey near = key;
                    near.password[at] = c;
                    const bool same = near.Enc(probe) == key.Enc(probe);
                    std::optional<TSafeFile> safe;
                    const auto result = TryOpen(path, near, safe, layout.check);
                    EXPECT_EQ(result, same ? TSafeFile::OpenResult::Opened : TSafeFile::OpenResult::InvalidPassword)
                        << near.password;
                    opened += result == TSafeFile::OpenResult::Opened;
                    sameKey += same;
                }
            }
            EXPECT_EQ(opened, sameKey);
            // What makes the same key: a DES parity bit in each of 8 bytes;
            // any password for Rijndael.
            const std::size_t expected = key.method == TMethod::DES         ? 8
                                         : key.method == TMethod::Rijndael  ? 752
                                         : key.method == TMethod::TripleDES ? 8
                                                                            : 0;
            EXPECT_EQ(sameKey, expected);
        }
    }
}

}  // namespace
