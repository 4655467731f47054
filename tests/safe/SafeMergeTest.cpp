// Merging the open copy of a safe with its file changed by another program,
// case by case against what both grew from.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SafeText.h"
#include "safe/SafeMerge.h"

using namespace sealwick;

namespace {

using Strings = std::vector<std::string>;

// Builds a safe in memory, storing the items in the given order. These tests never save it, so
// "merge.sfe" is only a name; what they merge is the result of Text() or the open object itself.
TSafeFile SafeOf(const Items& items, const SafeKey& key)
{
    TSafeFile safe = TSafeFile::Create("merge.sfe", key.method, key.password);
    for (const auto& [name, value] : items)
        safe.Store(name, value);
    return safe;
}

// Reads the items back in the order of Names(), decrypting each value. The result is a vector, so
// comparing it with a case's `merged` checks the position of the items as well as their values.
Items ItemsOf(const TSafeFile& safe)
{
    Items items;
    for (const std::string& name : safe.Names())
        items.emplace_back(name, safe.Show(name));
    return items;
}

// The report in one line, for a table to state.
std::string Summary(const TSafeMergeReport& report)
{
    std::string text;
    // The space goes in front of an entry only once the text holds something, so the line neither
    // starts nor ends with one. The groups follow in a fixed order, whatever order the merge found
    // them in: a case that adds y and changes c must state "added:y changed:c".
    const auto add = [&](const char* what, const Strings& names) {
        for (const std::string& name : names)
            text += std::string(text.empty() ? "" : " ") + what + ":" + name;
    };
    add("added", report.added);
    add("changed", report.changed);
    add("removed", report.removed);
    for (const auto& copy : report.bothChanged)
        text += std::string(text.empty() ? "" : " ") + "both:" + copy.name + "->" + copy.copyName;
    add("restored", report.restored);
    add("kept", report.keptHere);
    return text;
}

// `merged` lists the items in the order the open safe should hold them afterwards. `report` names
// only what the file's side brought or contested; an empty one also means that the report's
// Empty() must be true.
struct MergeCase {
    const char* label;
    Items base, ours, theirs;
    Items merged;
    std::string report;
};

// Has to stand above kCases, which copies it while being initialised: within one source file such
// objects are set up from top to bottom.
const Items kBase = {{"a", "1"}, {"b", "2"}, {"c", "3"}};

// In ChangesOnDifferentItems our side changes a and drops b, while the file changes c and adds y.
// The result keeps our a, leaves b out, takes the file's c and puts y last; the report names only
// y and c, since our own changes are no news. RemovedHereChangedThere shows the order: b was gone
// here, so it comes back at the end.
const MergeCase kCases[] = {
    {"FileUnchanged", kBase, {{"a", "1"}, {"b", "new"}, {"d", "4"}}, kBase, {{"a", "1"}, {"b", "new"}, {"d", "4"}}, ""},
    {"AddedThere",
     kBase,
     kBase,
     {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"x", "9"}},
     {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"x", "9"}},
     "added:x"},
    {"ChangedThere",
     kBase,
     kBase,
     {{"a", "1"}, {"b", "there"}, {"c", "3"}},
     {{"a", "1"}, {"b", "there"}, {"c", "3"}},
     "changed:b"},
    {"RemovedThere", kBase, kBase, {{"a", "1"}, {"c", "3"}}, {{"a", "1"}, {"c", "3"}}, "removed:b"},
    {"ChangesOnDifferentItems",
     kBase,
     {{"a", "here"}, {"c", "3"}},
     {{"a", "1"}, {"b", "2"}, {"c", "there"}, {"y", "8"}},
     {{"a", "here"}, {"c", "there"}, {"y", "8"}},
     "added:y changed:c"},
    {"SameChangeOnBothSides",
     kBase,
     {{"a", "1"}, {"b", "same"}, {"c", "3"}, {"z", "0"}},
     {{"a", "1"}, {"b", "same"}, {"c", "3"}, {"z", "0"}},
     {{"a", "1"}, {"b", "same"}, {"c", "3"}, {"z", "0"}},
     ""},
    {"ChangedDifferentlyOnBothSides",
     kBase,
     {{"a", "1"}, {"b", "here"}, {"c", "3"}},
     {{"a", "1"}, {"b", "there"}, {"c", "3"}},
     {{"a", "1"}, {"b", "here"}, {"c", "3"}, {"b (changed elsewhere)", "there"}},
     "both:b->b (changed elsewhere)"},
    {"AddedDifferentlyOnBothSides",
     {},
     {{"n", "here"}},
     {{"n", "there"}},
     {{"n", "here"}, {"n (changed elsewhere)", "there"}},
     "both:n->n (changed elsewhere)"},
    {"MarkedNameTaken",
     {{"b", "2"}, {"b (changed elsewhere)", "old"}},
     {{"b", "here"}, {"b (changed elsewhere)", "old"}},
     {{"b", "there"}, {"b (changed elsewhere)", "old"}},
     {{"b", "here"}, {"b (changed elsewhere)", "old"}, {"b (changed elsewhere 2)", "there"}},
     "both:b->b (changed elsewhere 2)"},
    {"RemovedHereChangedThere",
     kBase,
     {{"a", "1"}, {"c", "3"}},
     {{"a", "1"}, {"b", "there"}, {"c", "3"}},
     {{"a", "1"}, {"c", "3"}, {"b", "there"}},
     "restored:b"},
    {"RemovedThereChangedHere",
     kBase,
     {{"a", "1"}, {"b", "here"}, {"c", "3"}},
     {{"a", "1"}, {"c", "3"}},
     {{"a", "1"}, {"b", "here"}, {"c", "3"}},
     "kept:b"},
    {"RemovedOnBothSides", kBase, {{"a", "1"}, {"c", "3"}}, {{"a", "1"}, {"c", "3"}}, {{"a", "1"}, {"c", "3"}}, ""},
    {"RemovedHereUnchangedThere", kBase, {{"a", "1"}, {"c", "3"}}, kBase, {{"a", "1"}, {"c", "3"}}, ""},
};

// GoogleTest finds this by the namespace of its argument, so it must stay in the same one as
// MergeCase. A failing case is then shown by its label.
void PrintTo(const MergeCase& c, std::ostream* out)
{
    *out << c.label;
}

class SafeMergeTest : public testing::TestWithParam<MergeCase> {};

}  // namespace

TEST_P(SafeMergeTest, EachSideKeepsItsChanges)
{
    const MergeCase& c = GetParam();
    // Blowfish and TripleDES, each with its own password. All three versions of the safe in a
    // round are under the same key, because a merge across keys is refused.
    for (const SafeKey& key : {AllMethods()[0], AllMethods()[2]}) {
        SCOPED_TRACE(key.method);
        const std::string base = SafeOf(c.base, key).Text();
        TSafeFile ours = SafeOf(c.ours, key);
        const std::string theirs = SafeOf(c.theirs, key).Text();
        // The base and the file go in as text; `ours` is the open safe and is changed in place, so
        // its items are looked at only after the merge.
        const auto report = MergeSafes(base, ours, theirs);
        ASSERT_TRUE(report);
        EXPECT_EQ(ItemsOf(ours), c.merged);
        EXPECT_EQ(Summary(*report), c.report);
        EXPECT_EQ(report->Empty(), c.report.empty());

        // Merging again with the file as the new base brings nothing more.
        const auto again = MergeSafes(theirs, ours, theirs);
        // With `theirs` as both base and file, the file's side has no change, and whatever differs
        // in `ours` counts as made here. After ChangedDifferentlyOnBothSides, b "here" is a local
        // change and the marked copy a local addition, so neither is reported or copied a second
        // time.
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->Empty()) << Summary(*again);
        EXPECT_EQ(ItemsOf(ours), c.merged);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SafeMergeTest, testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.label); });

// Values are compared in their encrypted form, so a value that does not
// decrypt still merges, byte for byte.
TEST(SafeMerge, ValuesThatDoNotDecryptMoveUnchanged)
{
    const SafeKey key = AllMethods()[1];
    const std::string base = SafeOf({{"a", "1"}}, key).Text();
    TSafeFile ours = SafeOf({{"a", "1"}}, key);
    TSafeFile theirs = SafeOf({{"a", "1"}}, key);
    // StoreEncrypted takes the text as the stored value without encrypting it, which is how values
    // that this key cannot read get into the file.
    theirs.StoreEncrypted("a", "not encrypted text!");
    theirs.StoreEncrypted("b", "AAAA");
    // `ours` still equals the base, so both differences come from the file alone: a is changed, b
    // is added, and no conflict arises.
    const auto report = MergeSafes(base, ours, theirs.Text());
    ASSERT_TRUE(report);
    EXPECT_EQ(Summary(*report), "added:b changed:a");
    // Compared through StoredValue, because Show would have to decrypt what cannot be decrypted.
    EXPECT_EQ(ours.StoredValue("a"), "not encrypted text!");
    EXPECT_EQ(ours.StoredValue("b"), "AAAA");
}

// Only a safe under the same key is merged into; a base under another key
// (a new safe over another one) counts as empty.
TEST(SafeMerge, AnotherKeyIsNoSafeToMergeInto)
{
    const SafeKey key = AllMethods()[0], other{TMethod::Blowfish, "other"};
    TSafeFile ours = SafeOf({{"a", "1"}}, key);
    const std::string before = ours.Text();
    // Refused in turn: the same method with another password, another method, a plain INI text,
    // and a good safe with a NUL byte and more text after it. The NUL is built as a string of its
    // own, since a literal would end there.
    EXPECT_FALSE(MergeSafes(std::nullopt, ours, SafeOf({{"a", "2"}}, other).Text()));
    EXPECT_FALSE(MergeSafes(std::nullopt, ours, SafeOf({{"a", "2"}}, AllMethods()[2]).Text()));
    EXPECT_FALSE(MergeSafes(std::nullopt, ours, "[x]\r\nvalue=y\r\n"));
    EXPECT_FALSE(MergeSafes(std::nullopt, ours, SafeOf({{"a", "2"}}, key).Text() + std::string(1, '\0') + "more"));
    EXPECT_EQ(ours.Text(), before);

    // The base is unreadable under this key, so a looks added on both sides with different values,
    // and that is a conflict. Had the base counted, a=1 would be unchanged here and the report
    // would be "changed:a".
    const auto report = MergeSafes(SafeOf({{"a", "1"}}, other).Text(), ours, SafeOf({{"a", "2"}}, key).Text());
    ASSERT_TRUE(report);
    EXPECT_EQ(Summary(*report), "both:a->a (changed elsewhere)");
}

// Another spelling of a name's encrypted form (here a final block with other
// padding bytes) is not what this key writes: taken in, it would stand
// beside the name's own section. Such a file is not merged into.
TEST(SafeMerge, AnotherSpellingOfANameIsNoSafeToMergeInto)
{
    const SafeKey key{TMethod::Blowfish, "fuzz"};
    const std::string spelling = "ZQTApRy5D48=";
    // Both premises are needed: the spelling must decrypt to "b" and yet differ from what the key
    // writes for "b". Otherwise the refusal below would prove something else.
    ASSERT_EQ(decrypt_text(key.password, spelling, key.method), "b");
    ASSERT_NE(key.Enc("b"), spelling);
    const Items items = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    TSafeFile ours = SafeOf({{"a", "1"}, {"b", "here"}}, key);
    const std::string before = ours.Text();
    // The file is the base plus one section, so it holds two sections whose names both decrypt to
    // "b".
    EXPECT_FALSE(MergeSafes(SafeText(key, items), ours, SafeText(key, items) + SectionText(spelling, key.Enc("x"))));
    EXPECT_EQ(ours.Text(), before);
}

// Section names match without regard to letter case, the first of equal
// names winning: a later section that differs from an earlier one only in
// case is never read, so it brings nothing (taken in, it would write over
// the earlier item's value and stand in the report as an item it is not).
TEST(SafeMerge, ASectionHiddenByAnEarlierNameBringsNothing)
{
    const SafeKey key{TMethod::Blowfish, "fuzz"};
    const std::string first = "ZgTAY1MAhOUnd6FpQUnWiQ==", hidden = "ZgTAY1MAhOUnd6FpQUnwiQ==";
    const TSafeFile probe = SafeOf({}, key);
    const std::string name = probe.Decrypt(first);
    ASSERT_EQ(probe.Encrypt(name), first);
    ASSERT_EQ(probe.Encrypt(probe.Decrypt(hidden)), hidden);
    const Items items = {{"a", "1"}};
    const std::string theirs =
        SafeText(key, items) + SectionText(first, key.Enc("x")) + SectionText(hidden, key.Enc("y"));
    TSafeFile ours = SafeOf(items, key);

    const auto report = MergeSafes(SafeText(key, items), ours, theirs);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->added, Strings{name});
    EXPECT_EQ(ItemsOf(ours), (Items{{"a", "1"}, {name, "x"}}));
    const auto again = MergeSafes(theirs, ours, theirs);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Empty());
}
