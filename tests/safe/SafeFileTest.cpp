/*
 * Checks TSafeFile against real files in a test folder: creating, opening, editing, saving,
 * changing the password and refusing damaged input. A test typically puts a file at the fixture's
 * path, either by saving a safe made with Create or by writing text built with SafeText and
 * SectionText, then opens it, edits it and compares the saved bytes. Those comparisons rely on
 * encryption being repeatable: the same text under the same key gives the same bytes, so an
 * expected file can be computed instead of stored. Edits live in the open safe until Save, which
 * is why the file is read again after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SafeText.h"
#include "platform/Exception.h"
#include "platform/FileFaults.h"
#include "platform/Messages.h"
#include "safe/SafeFile.h"
#include "tests/support/TestFolder.h"

using namespace sealwick;

namespace {

using Strings = std::vector<std::string>;

// Googletest builds a new fixture object for each test, so each one starts with its own folder
// member and no safe carried over from another test.
class SafeFileTest : public testing::Test {
protected:
    // Clears the fault hook even when a test leaves early. FAIL returns from the test body at
    // once, so a reset written further down would be skipped and later tests would meet the
    // simulated disk fault.
    void TearDown() override { SetFileFaultHook({}); }

    // Opens a safe that must open.
    static TSafeFile OpenOrFail(const std::string& path, const SafeKey& key)
    {
        std::optional<TSafeFile> safe;
        EXPECT_EQ(TSafeFile::Open(path, key.method, key.password, safe), TSafeFile::OpenResult::Opened);
        // EXPECT_EQ records a failure but carries on, and ASSERT_EQ cannot be used in a function
        // that returns a value. The throw stops the test before an empty optional is dereferenced.
        if (!safe)
            throw std::runtime_error("the safe did not open");
        return std::move(*safe);
    }

    // Returns the result for the caller to judge, and on the way checks a rule that holds for all
    // results: the optional is filled exactly when the result is Opened.
    static TSafeFile::OpenResult TryOpen(const std::string& path, const SafeKey& key)
    {
        std::optional<TSafeFile> safe;
        const auto result = TSafeFile::Open(path, key.method, key.password, safe);
        EXPECT_EQ(safe.has_value(), result == TSafeFile::OpenResult::Opened);
        return result;
    }

    // Must stay declared before path: members are initialised in order of declaration, and path is
    // built from folder.
    TestFolder folder;
    const std::string path = folder / "safe.sfe";
};

TEST_F(SafeFileTest, ANewSafeIsThreeLines)
{
    for (const SafeKey& key : AllMethods()) {
        SCOPED_TRACE(key.method);
        TSafeFile::Create(path, key.method, key.password).Save();
        const std::string bytes = read_file(path);
        // The three lines are the label in brackets, the value line with the phrase, and the blank
        // line that closes a section.
        EXPECT_EQ(bytes, "[" + key.Enc(std::string(kValidationLabel)) +
                             "]\r\nvalue=" + key.Enc(std::string(kValidationPhrase)) + "\r\n\r\n");
        // Not covered by the comparison above: if Enc put line breaks into its output, both sides
        // of that comparison would contain them and still agree. The count would then exceed 3.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
        EXPECT_TRUE(OpenOrFail(path, key).Names().empty());
    }
}

TEST_F(SafeFileTest, ItemsAreStoredInTheOrderAdded)
{
    const SafeKey key = AllMethods()[0];
    TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
    // Add gives a new item an empty value, which is why "bank" appears below with "".
    EXPECT_TRUE(safe.Add("mail"));
    EXPECT_TRUE(safe.Add("bank"));
    safe.Store("mail", "hunter2");
    safe.Store("new", "stored");  // a store of a missing item adds it
    safe.Save();
    // Storing into "mail" fills the item where it stands, while "new" goes to the end. The order
    // is therefore mail, bank, new, by first appearance and not by last change.
    EXPECT_EQ(read_file(path), SafeText(key, {{"mail", "hunter2"}, {"bank", ""}, {"new", "stored"}}));
    EXPECT_EQ(safe.Names(), (Strings{"mail", "bank", "new"}));

    // Adding and removing an item again leaves the file as it was.
    const std::string before = read_file(path);
    EXPECT_TRUE(safe.Add("brief"));
    EXPECT_TRUE(safe.Remove("brief"));
    EXPECT_FALSE(safe.Remove("brief"));
    safe.Save();
    EXPECT_EQ(read_file(path), before);
}

TEST_F(SafeFileTest, NamesAndValuesOfAnyBytesComeBackUnchanged)
{
    std::string allBytes;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 0; c < 256; ++c)
        allBytes += static_cast<char>(c);
    // Names and values that would be read as sections, keys, comments or line ends if they stood
    // in the file as plain text. The empty name counts as an ordinary item, and allBytes begins
    // with a zero byte, so a value cut at a terminator would show.
    const Items items = {
        {"[section]", "a=b"},
        {"key=value", "[x]\r\nvalue=y\r\n"},
        {"; not a comment", ";"},
        {"  blanks at both ends \t", "  padded  "},
        {"line\r\nbreak", "first\r\nsecond\r\n"},
        {"\x80\xe9\xff", allBytes},
        {"", "the empty name"},
        {std::string(255, 'n'), std::string(10000, 'v')},
    };
    for (const SafeKey& key : AllMethods()) {
        SCOPED_TRACE(key.method);
        TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
        for (const auto& [name, value] : items)
            safe.Store(name, value);
        safe.Save();

        // Reads through a second safe opened from the file, so the texts have really passed
        // through encryption, layout and parsing and do not come from the first safe's memory.
        const TSafeFile again = OpenOrFail(path, key);
        Strings names;
        for (const auto& item : items)
            names.push_back(item.first);
        EXPECT_EQ(again.Names(), names);
        for (const auto& [name, value] : items)
            EXPECT_EQ(again.Show(name), value) << name;
    }
}

TEST_F(SafeFileTest, AHandEditedSafeOpensAndSavesInTheNormalLayout)
{
    const SafeKey key = AllMethods()[3];
    const std::string label = key.Enc(std::string(kValidationLabel));
    const std::string phrase = key.Enc(std::string(kValidationPhrase));
    // Departs from the saved layout in several ways at once: a comment line, bare line feeds,
    // blanks and a tab inside the brackets, and blanks around the key, the equals sign and the
    // value.
    write_file(path, "; my passwords\n[  " + label + "\t]\n  value  =  " + phrase + "  \n\n[ " + key.Enc("pin") +
                         " ]\nvalue= " + key.Enc("1234") + "\n");
    TSafeFile safe = OpenOrFail(path, key);
    EXPECT_EQ(safe.Names(), Strings{"pin"});
    EXPECT_EQ(safe.Show("pin"), "1234");
    safe.Save();
    // Saving does not preserve the hand edits: the comment and the extra blanks are gone, and the
    // line ends are those of a file the program wrote itself.
    EXPECT_EQ(read_file(path), SafeText(key, {{"pin", "1234"}}));
}

TEST_F(SafeFileTest, AnotherMethodOrPasswordDoesNotOpen)
{
    const SafeKey key{TMethod::DES, "secret"};
    TSafeFile::Create(path, key.method, key.password).Save();
    const std::string bytes = read_file(path);
    // The first three keep the password and change the method. The last two keep the method and
    // change the password slightly, by the case of one letter and by one character added at the
    // end.
    for (const SafeKey& other :
         {SafeKey{TMethod::Blowfish, "secret"}, SafeKey{TMethod::TripleDES, "secret"},
          SafeKey{TMethod::Rijndael, "secret"}, SafeKey{TMethod::DES, "Secret"}, SafeKey{TMethod::DES, "secret1"}}) {
        SCOPED_TRACE(other.method);
        SCOPED_TRACE(other.password);
        EXPECT_EQ(TryOpen(path, other), TSafeFile::OpenResult::InvalidPassword);
    }
    // A refused open must leave the file's bytes alone and put nothing beside it in the folder.
    EXPECT_EQ(read_file(path), bytes);
    EXPECT_EQ(folder.entries(), Strings{"safe.sfe"});

    // A missing file opens nothing and creates nothing.
    EXPECT_EQ(TryOpen(folder / "none.sfe", key), TSafeFile::OpenResult::CouldNotOpen);
    EXPECT_EQ(folder.entries(), Strings{"safe.sfe"});
}

TEST_F(SafeFileTest, AnotherPhraseIsAnInvalidPassword)
{
    const SafeKey key = AllMethods()[1];
    // Label, phrase and value are all encrypted under the right key, so everything decrypts. Only
    // the decrypted phrase differs from the expected one, and that must count as a wrong password,
    // not as an error.
    write_file(path, SafeText(key, {}, std::string(kValidationLabel), "sealwick keeps this phrase to check the key."));
    EXPECT_EQ(TryOpen(path, key), TSafeFile::OpenResult::InvalidPassword);
}

TEST_F(SafeFileTest, UndecryptableContentOpensNoSafe)
{
    const SafeKey key = AllMethods()[0];
    const std::string label = key.Enc(std::string(kValidationLabel));
    const std::string phrase = key.Enc(std::string(kValidationPhrase));
    struct Case {
        std::string text;
        std::string error;
    };
    // Damage in the validation value first, then in an item name after a valid validation section.
    // "!!!!" and "not*base64" contain characters outside the Base64 alphabet. "QUJD" is
    // well-formed Base64, but four characters carry three bytes, which is less than one cipher
    // block, so it fails later and with the other message.
    const std::vector<Case> cases = {
        {SectionText(label, "!!!!"), kInvalidBase64Character},
        {SectionText(label, "QUJD"), kInvalidFileFormat},
        {SectionText(label, phrase) + SectionText(key.Enc("ok"), key.Enc("")) + SectionText("QUJD", key.Enc("")),
         kInvalidFileFormat},
        {SectionText(label, phrase) + SectionText("not*base64", key.Enc("")), kInvalidBase64Character},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(path, c.text);
        // Filled beforehand on purpose: the check that it is empty afterwards then proves that a
        // failing Open clears the caller's optional, and does not merely leave an empty one empty.
        std::optional<TSafeFile> safe = TSafeFile::Create(folder / "other.sfe", key.method, key.password);
        try {
            TSafeFile::Open(path, key.method, key.password, safe);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error);
        }
        EXPECT_FALSE(safe.has_value());
    }
}

// Opened for work on single items, the names are decrypted only when first
// listed: whatever changed before must be in that list, and nothing after
// it may be counted twice.
TEST_F(SafeFileTest, NamesDecryptedWhenListedFollowEveryChange)
{
    const SafeKey key = AllMethods()[1];
    write_file(path, SafeText(key, {{"a", "1"}, {"b", "2"}, {"c", "3"}}));
    for (const auto names : {TSafeFile::NameDecryption::WhenListed, TSafeFile::NameDecryption::LookedUpInText})
        for (const bool listFirst : {false, true}) {
            SCOPED_TRACE(listFirst);
            std::optional<TSafeFile> safe;
            // ASSERT and not EXPECT, because the lines below dereference the optional.
            ASSERT_EQ(TSafeFile::Open(path, key.method, key.password, safe, {}, nullptr, names),
                      TSafeFile::OpenResult::Opened);
            // With the list read first, the later changes must be carried into a list that already
            // exists. Without it, the list must be built from contents that have already changed.
            // Both ways have to end the same.
            if (listFirst) {
                EXPECT_EQ(safe->Names(), (Strings{"a", "b", "c"}));
            }
            EXPECT_EQ(safe->Show("b"), "2");
            safe->Store("d", "4");
            safe->Store("a", "one");
            EXPECT_TRUE(safe->Remove("b"));
            EXPECT_TRUE(safe->Add("e"));
            EXPECT_FALSE(safe->Add("c"));
            // From a, b, c: "d" is appended, "a" keeps its place with a new value, "b" goes, "e"
            // is appended, and adding "c" is refused as a duplicate. That leaves a, c, d, e.
            EXPECT_EQ(safe->Names(), (Strings{"a", "c", "d", "e"}));
            EXPECT_EQ(safe->Text(), SafeText(key, {{"a", "one"}, {"c", "3"}, {"d", "4"}, {"e", ""}}));
        }
}

// An item name that does not decrypt keeps the whole safe from opening for
// a listing, but not one item from being shown or set by its own name; the
// section that does not decrypt is saved as it was.
TEST_F(SafeFileTest, OneItemIsReachedBesideANameThatDoesNotDecrypt)
{
    const SafeKey key = AllMethods()[0];
    const std::string broken = SectionText("QUJD", key.Enc("x"));
    write_file(path, SafeText(key, {{"good", "value"}}) + broken);
    std::optional<TSafeFile> safe;
    // Without the last argument, Open has to decrypt the names, so the one broken name makes it
    // throw.
    EXPECT_THROW(TSafeFile::Open(path, key.method, key.password, safe), ECipherException);
    ASSERT_EQ(
        TSafeFile::Open(path, key.method, key.password, safe, {}, nullptr, TSafeFile::NameDecryption::LookedUpInText),
        TSafeFile::OpenResult::Opened);
    EXPECT_EQ(safe->Show("good"), "value");
    ASSERT_EQ(TSafeFile::Open(path, key.method, key.password, safe, {}, nullptr, TSafeFile::NameDecryption::WhenListed),
              TSafeFile::OpenResult::Opened);
    EXPECT_EQ(safe->Show("good"), "value");
    safe->Store("new", "stored");
    safe->Save();
    // The broken section keeps its bytes and its place between the old item and the new one, so
    // saving does not need to understand it.
    EXPECT_EQ(read_file(path),
              SafeText(key, {{"good", "value"}}) + broken + SectionText(key.Enc("new"), key.Enc("stored")));
    // A listing needs every name, so it still fails here although single items could be shown and
    // stored.
    EXPECT_THROW(safe->Names(), ECipherException);
}

TEST_F(SafeFileTest, ValidationSectionIsFoundWhereverItStands)
{
    // A file that had sections before its validation section was added.
    const SafeKey key = AllMethods()[2];
    // Gives the order early, validation section, late, so the search for the label cannot stop at
    // the first section.
    write_file(path, SectionText(key.Enc("early"), key.Enc("1")) + SafeText(key, {{"late", "2"}}));
    TSafeFile safe = OpenOrFail(path, key);
    EXPECT_EQ(safe.Names(), (Strings{"early", "late"}));
    EXPECT_EQ(safe.Show("early"), "1");

    safe.ChangePassword(key.password);  // puts the validation section first
    safe.Save();
    EXPECT_EQ(read_file(path), SafeText(key, {{"early", "1"}, {"late", "2"}}));
}

TEST_F(SafeFileTest, CreatingOverAFileStartsEmpty)
{
    const SafeKey key = AllMethods()[0];
    write_file(path, SafeText(key, {{"old", "item"}}));
    TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
    EXPECT_TRUE(safe.Names().empty());
    EXPECT_FALSE(safe.Contains("old"));
    safe.Save();
    EXPECT_EQ(read_file(path), SafeText(key));
}

TEST_F(SafeFileTest, AddingAnExistingNameChangesNothing)
{
    const SafeKey key = AllMethods()[1];
    TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
    safe.Store("mail", "kept");
    EXPECT_FALSE(safe.Add("mail"));
    // A new item starts with an empty value, so an Add that went ahead here would have wiped
    // "kept".
    EXPECT_EQ(safe.Show("mail"), "kept");
    EXPECT_EQ(safe.Names(), Strings{"mail"});
}

TEST_F(SafeFileTest, TheValidationSectionIsNoItem)
{
    const SafeKey key = AllMethods()[1];
    const std::string label(kValidationLabel);
    TSafeFile safe = TSafeFile::Create(path, key.method, key.password);
    // The label is reserved. Queries treat it like a missing name, and Add and Remove answer
    // false, but Store throws, so a caller's text is not dropped unnoticed.
    EXPECT_FALSE(safe.Contains(label));
    EXPECT_FALSE(safe.Add(label));
    EXPECT_EQ(safe.Show(label), "");
    EXPECT_THROW(safe.Store(label, "x"), Exception);
    EXPECT_FALSE(safe.Remove(label));
    EXPECT_EQ(safe.Show("missing"), "");
    safe.Save();
    EXPECT_EQ(read_file(path), SafeText(key));
}

// The encrypted forms go in and out as the file holds them, also one that
// does not decrypt.
TEST_F(SafeFileTest, StoredValuesPassAsTheFileHoldsThem)
{
    const SafeKey key = AllMethods()[0];
    const std::string text = SafeText(key, {{"good", "1"}}) + SectionText(key.Enc("bad"), "#not base64#");
    write_file(path, text);
    // Opens although one value is not Base64: opening decrypts the names and the validation
    // phrase, while an item's value is left until it is asked for.
    TSafeFile safe = OpenOrFail(path, key);
    EXPECT_EQ(safe.StoredValue("good"), key.Enc("1"));
    EXPECT_EQ(safe.StoredValue("bad"), "#not base64#");
    EXPECT_EQ(safe.StoredValue("missing"), "");
    EXPECT_EQ(safe.StoredValue(std::string(kValidationLabel)), "");

    safe.StoreEncrypted("good", key.Enc("2"));
    EXPECT_EQ(safe.Show("good"), "2");
    safe.StoreEncrypted("new", key.Enc("3"));
    EXPECT_EQ(safe.Names(), (Strings{"good", "bad", "new"}));
    // From here the changes are undone: "good" gets its first value back, "bad" is given the form
    // it already had, and "new" is removed. The final comparison with the starting text depends on
    // this.
    safe.StoreEncrypted("good", key.Enc("1"));
    safe.StoreEncrypted("bad", "#not base64#");
    safe.Remove("new");

    // Nothing that would break the file's lines or hit the validation section.
    for (const std::string& broken : {std::string("A\r\n[x]"), std::string("A\nB"), std::string("A\0B", 3)})
        EXPECT_THROW(safe.StoreEncrypted("good", broken), Exception);
    // Here the encrypted text is acceptable and the target is not: overwriting the validation
    // value would keep the file from opening under its own key.
    EXPECT_THROW(safe.StoreEncrypted(std::string(kValidationLabel), key.Enc("x")), Exception);
    EXPECT_EQ(safe.Names(), (Strings{"good", "bad"}));
    safe.Save();
    EXPECT_EQ(read_file(path), text);
}

TEST_F(SafeFileTest, AKeyThatLeavesTextsInTheClearIsRefused)
{
    std::optional<TSafeFile> safe;
    EXPECT_THROW(TSafeFile::Create(path, TMethod::DES, ""), Exception);
    EXPECT_THROW(TSafeFile::Create(path, method_of_index(4), "secret"), Exception);
    EXPECT_THROW(TSafeFile::Create(path, method_of_index(-1), "secret"), Exception);
    // No file exists at this path, and a missing file would otherwise give CouldNotOpen. The
    // exception shows that the key is checked first.
    EXPECT_THROW(TSafeFile::Open(path, TMethod::DES, "", safe), Exception);

    TSafeFile open = TSafeFile::Create(path, TMethod::DES, "secret");
    EXPECT_THROW(open.ChangePassword(""), Exception);
    EXPECT_EQ(open.Password(), "secret");
    // Also shows that Create alone writes nothing, since a valid safe is open at this point. The
    // file first appears with Save.
    EXPECT_TRUE(folder.entries().empty());
}

TEST_F(SafeFileTest, AFailedSaveKeepsTheOldFileAndTheSafe)
{
    const SafeKey key = AllMethods()[0];
    write_file(path, SafeText(key, {{"a", "1"}}));
    const std::string old = read_file(path);
    TSafeFile safe = OpenOrFail(path, key);
    safe.Store("b", "2");

    // Returning 0 lets the write go ahead without an error code, but one byte short of the n
    // requested. Save has to notice the short count by itself and report it as a full disk.
    SetFileFaultHook([](TFileOp op, std::size_t n, std::size_t* allowed) {
        if (op == TFileOp::Write)
            *allowed = n - 1;  // a full disk
        return 0;
    });
    try {
        safe.Save();
        FAIL() << "a short write reported as saved";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), kCannotCreateFile + path + ": No space left on device");
    }
    SetFileFaultHook({});
    EXPECT_EQ(read_file(path), old);
    // No temporary file may be left beside the old safe after the failure.
    EXPECT_EQ(folder.entries(), Strings{"safe.sfe"});

    safe.Save();  // the safe is intact and saves on the next try
    EXPECT_EQ(read_file(path), SafeText(key, {{"a", "1"}, {"b", "2"}}));
}

TEST_F(SafeFileTest, ASaveBelowAFileFails)
{
    write_file(folder / "file", "x");
    const std::string below = folder / "file" + "/safe.sfe";
    // Create succeeds even for an impossible path, because the path is not used for writing before
    // Save.
    const TSafeFile safe = TSafeFile::Create(below, TMethod::Rijndael, "secret");
    try {
        safe.Save();
        FAIL() << "saved below a file";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), kCannotCreateFile + below + ": Not a directory");
    }
}

TEST_F(SafeFileTest, AChangedPasswordOpensTheSameItems)
{
    const Items items = {{"one", "1"}, {"two", ""}, {"three", "3\r\n3"}};
    for (const SafeKey& key : AllMethods()) {
        SCOPED_TRACE(key.method);
        const SafeKey next{key.method, "n3w"};
        write_file(path, SafeText(key, items));
        TSafeFile safe = OpenOrFail(path, key);
        safe.ChangePassword(next.password);
        EXPECT_EQ(safe.Password(), next.password);
        // Asked before the save, so the open safe must already read its values under the new
        // password.
        EXPECT_EQ(safe.Show("three"), "3\r\n3");
        safe.Save();

        EXPECT_EQ(read_file(path), SafeText(next, items));
        // What the old password yields differs by method, so the expected result comes from a
        // helper and is not fixed here.
        EXPECT_EQ(TryOpen(path, key), OldPasswordResult(key.method));
        EXPECT_EQ(OpenOrFail(path, next).Names(), (Strings{"one", "two", "three"}));
    }
}

TEST_F(SafeFileTest, AChangeToTheSamePasswordChangesNoByte)
{
    const SafeKey key = AllMethods()[2];
    write_file(path, SafeText(key, {{"x", "1"}, {"y", "2"}}));
    const std::string before = read_file(path);
    TSafeFile safe = OpenOrFail(path, key);
    safe.ChangePassword(key.password);
    safe.Save();
    EXPECT_EQ(read_file(path), before);
}

TEST_F(SafeFileTest, AValueThatDoesNotDecryptLeavesThePasswordAsItWas)
{
    const SafeKey key = AllMethods()[3];
    // The value that cannot be decrypted stands between two good ones, so a change of password
    // that works through the items in order has already passed one when it fails.
    const std::string text = SafeText(key, {{"good", "1"}}) + SectionText(key.Enc("bad"), "QUJD") +
                             SectionText(key.Enc("after"), key.Enc("2"));
    write_file(path, text);
    TSafeFile safe = OpenOrFail(path, key);
    EXPECT_THROW(safe.ChangePassword("other"), ECipherException);

    EXPECT_EQ(safe.Password(), key.password);
    // Had the failed change left "good" encrypted under the new password, it could not be shown
    // under the old one. The item behind the failure is checked as well.
    EXPECT_EQ(safe.Show("good"), "1");
    EXPECT_EQ(safe.Show("after"), "2");
    safe.Save();
    EXPECT_EQ(read_file(path), text);
}

}  // namespace

// A zero byte ends the text that is read; a save would then drop every item
// after it. Zero bytes and blanks alone after it (a file padded after a
// crash) hold nothing.
TEST_F(SafeFileTest, AZeroByteBeforeTheEndKeepsTheSafeClosed)
{
    const SafeKey key{TMethod::DES, "zero"};
    const std::string head = SafeText(key, {{"first", "1"}});
    const std::string tail = SectionText(key.Enc("second"), key.Enc("2"));
    const std::string damaged = head + std::string(1, '\0') + tail;
    write_file(path, damaged);
    std::optional<TSafeFile> safe;
    try {
        TSafeFile::Open(path, key.method, key.password, safe);
        ADD_FAILURE() << "a safe that would lose items opened";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "The safe file " + path +
                                   " holds a zero byte before its end: it is not opened, so that nothing after it is "
                                   "lost");
    }
    EXPECT_FALSE(safe);
    EXPECT_EQ(read_file(path), damaged);

    // The harmless counterpart: 4096 zero bytes and a line end follow the last section, with no
    // item behind them to lose, so the safe opens.
    write_file(path, head + std::string(4096, '\0') + "\r\n");
    EXPECT_EQ(OpenOrFail(path, key).Names(), Strings{"first"});
}

// Listed items whose value the file lacks under their encrypted names:
// showing one is an error, and so is a change of password, which changes
// nothing then.
TEST_F(SafeFileTest, AListedItemWithoutItsValueIsAnErrorNotAnEmptyValue)
{
    const SafeKey key{TMethod::Blowfish, "lost"};
    // The encrypted name in another Base64 spelling: the unused low bits of
    // its last character set.
    std::string respelled = key.Enc("respelled");
    const std::size_t last = respelled.find_last_not_of('=');
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The encrypted name is 16 bytes long, so its last Base64 character before the padding carries
    // two bits of data and four unused zero bits. Its alphabet index is thus 0, 16, 32 or 48, and
    // setting the lowest bit turns A into B, Q into R, g into h or w into x. Decoders that ignore
    // the unused bits see the same bytes.
    respelled[last] = alphabet[alphabet.find(respelled[last]) | 1];
    // Makes sure the spelling really changed, since otherwise the first case below would test an
    // ordinary item.
    ASSERT_NE(respelled, key.Enc("respelled"));
    ASSERT_EQ(decrypt_text(key.password, respelled, key.method), "respelled");

    // In each case the section's name decrypts, so the item is listed, but looking for a value
    // line under the name as this key encrypts it finds none.
    const struct {
        const char* what;
        std::string section;
        std::string name;
    } cases[] = {
        {"another Base64 spelling", SectionText(respelled, key.Enc("its value")), "respelled"},
        {"no value line", "[" + key.Enc("no value") + "]\r\nnot a value line\r\n\r\n", "no value"},
        {"a value line under another key", "[" + key.Enc("other key") + "]\r\nvalu=" + key.Enc("x") + "\r\n\r\n",
         "other key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = SafeText(key, {{"kept", "kept value"}}) + c.section;
        write_file(path, bytes);
        TSafeFile safe = OpenOrFail(path, key);
        ASSERT_EQ(safe.Names(), (Strings{"kept", c.name}));
        EXPECT_EQ(safe.Show("kept"), "kept value");
        // The lambdas capture by reference and run within this pass of the loop, while c and safe
        // still exist.
        for (const auto& call : std::vector<std::function<void()>>{
                 [&] { safe.Show(c.name); }, [&] { safe.StoredValue(c.name); }, [&] { safe.ChangePassword("new"); }}) {
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "The safe file holds no value for this item under its encrypted name");
            }
        }
        EXPECT_EQ(safe.Password(), "lost") << "the change of password changed nothing";
        EXPECT_EQ(safe.Show("kept"), "kept value");
        safe.Save();
        // Saving must not quietly drop the item without a value: opened again, the file still
        // lists it.
        EXPECT_EQ(OpenOrFail(path, key).Names(), (Strings{"kept", c.name}));
        EXPECT_EQ(safe.Show("not listed"), "") << "a name not in the safe is still just empty";
    }
}
