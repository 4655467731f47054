// What an age recipient is: Bech32 (BIP 173) under "age" holding a 32-byte
// key, in one case; and the recipients file's lines. (Keys made by the real
// age-keygen, and files decrypted by the real age, are in tests/cli.)
#include <gtest/gtest.h>

#include "engine/Age.h"
#include "engine/Sodium.h"
#include "platform/Exception.h"

using namespace sealwick;

namespace {

// A recipient written by age-keygen.
const std::string kRecipient = "age1d0fuefmph9stu6x2j9adh0y45mcln2v2zkkspyh7cp908pnec9dshsg95l";

}  // namespace

TEST(Age, ARecipientIsBech32UnderAgeOfAThirtyTwoByteKeyInOneCase)
{
    const std::string key = age_recipient_key(kRecipient);
    EXPECT_EQ(key.size(), 32u);
    // A recipient written wholly in capitals, its "AGE1" included, has to decode to the same 32
    // bytes, because only a mix of cases is refused.
    std::string upper = kRecipient;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(age_recipient_key(upper), key);

    std::string changed = kRecipient;
    // The choice makes sure the character really changes: 'j' stands at index 20 and becomes 'q',
    // while a 'q' there would become 'p'. Both letters belong to Bech32's set, so only the
    // checksum can catch the change.
    changed[20] = changed[20] == 'q' ? 'p' : 'q';
    std::string mixed = kRecipient;
    // Index 10 holds the letter 'm'. A digit there would have no upper case, and the text would
    // stay valid.
    mixed[10] = static_cast<char>(std::toupper(static_cast<unsigned char>(mixed[10])));
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"one character changed (the checksum fails)", changed},
        {"two cases", mixed},
        {"cut short", kRecipient.substr(0, kRecipient.size() - 1)},
        {"another human-readable part (BIP 173's own example)", "a12uel5l"},
        {"no data at all", "age1"},
        {"a character outside Bech32's", "age1b" + kRecipient.substr(5)},
        {"an identity, not a recipient", "AGE-SECRET-KEY-1QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ"},
        {"empty", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        try {
            age_recipient_key(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            // The message ends with the refused text exactly as given, so for the empty text it
            // stops after the colon and space.
            EXPECT_EQ(e.Message(), "Not an age recipient (age1...): " + c.text);
        }
    }
}

TEST(Age, ARecipientsFileHoldsOneALineWithCommentsAndBlankLines)
{
    const std::string text = "# made by age-keygen\n\n  " + kRecipient + " \r\n\t\n" + kRecipient + "\n";
    EXPECT_EQ(age_recipients_of_text(text, "keys.txt"),
              (std::vector<std::string>{age_recipient_key(kRecipient), age_recipient_key(kRecipient)}));

    // Lines are counted from 1, and one bad line refuses the whole text even after a good
    // recipient.
    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"# only a comment\n\n", "keys.txt holds no recipient"},
        {"", "keys.txt holds no recipient"},
        {kRecipient + "\nssh-ed25519 AAAA\n", "keys.txt, line 2: Not an age recipient (age1...): ssh-ed25519 AAAA"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        try {
            age_recipients_of_text(c.text, "keys.txt");
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(Age, EveryFileHasAKeyOfItsOwn)
{
    if (!sodium_built_in())
        GTEST_SKIP() << "this build has no libsodium (a Windows build made without SEALWICK_SODIUM_ROOT)";
    TAgeTarget target;
    target.recipientKeys = {age_recipient_key(kRecipient)};
    const TAgeFile one(target);
    const TAgeFile two(target);
    EXPECT_TRUE(one.Preamble().starts_with("age-encryption.org/v1\n-> X25519 "));
    EXPECT_NE(one.Preamble(), two.Preamble());
    // The same plain chunk seals differently in each.
    std::string a(16 + kAgeTagBytes, 'x');
    std::string b = a;
    // Sealing works in place: the buffer holds 16 plain bytes and room for the tag behind them.
    // Both calls get equal arguments and equal bytes, so a difference in the result comes from the
    // file object.
    one.SealChunk(0, true, reinterpret_cast<std::uint8_t*>(a.data()), 16);
    two.SealChunk(0, true, reinterpret_cast<std::uint8_t*>(b.data()), 16);
    EXPECT_NE(a, b);
    EXPECT_THROW(TAgeFile(TAgeTarget{}), Exception);
}
