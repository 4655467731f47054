#include "safe/SafeMerge.h"

#include <unordered_set>

#include "platform/Exception.h"
#include "safe/IniFile.h"

namespace sealwick {

namespace {

constexpr std::string_view kValueKey = "value";

// A safe's text read as the safe file reads it; its item sections are all
// but `validation`.
TMemIniFile IniOf(std::string_view text)
{
    TMemIniFile ini = TMemIniFile::Empty(std::string());
    ini.SetText(text);
    return ini;
}

// The encrypted value of the item in `section`, or none when there is none.
std::optional<std::string> ValueIn(const TMemIniFile& ini, const std::string& section)
{
    return ini.FindValue(section, kValueKey);
}

bool SameKey(const TMemIniFile& ini, const std::string& validation, const std::string& proof)
{
    return !ini.LostTextAfterZero() && ValueIn(ini, validation) == proof;
}

struct TStep {
    enum class Kind { Store, Remove } kind;
    std::string name;  // plain
    std::string value;  // encrypted; for Store
};

class TMerge {
public:
    TMerge(const TSafeFile& ours, const TMemIniFile& mine, const TMemIniFile& before, const TMemIniFile& other,
           const std::string& validation)
        : ours_(ours), mine_(mine), before_(before), other_(other), validation_(validation)
    {}

    void Plan();
    void Apply(TSafeFile& ours) const;
    TSafeMergeReport report;
    bool mergeable = true;

private:
    bool IsItem(const std::string& section) const { return !SameIniName(section, validation_); }
    void PlanOurs(const std::string& section);
    void PlanTheirs(const std::string& section);
    // "<name> (changed elsewhere)", numbered on: the first name that neither
    // copy holds and no other copy took.
    std::string MarkedName(const std::string& name);

    const TSafeFile& ours_;
    const TMemIniFile& mine_;
    const TMemIniFile& before_;
    const TMemIniFile& other_;
    const std::string& validation_;
    std::vector<TStep> steps_;
    std::vector<TStep> copies_;
    std::unordered_set<std::string> copyNames_;
};

void TMerge::Plan()
{
    for (const std::string& section : mine_.ReadSections())
        if (IsItem(section))
            PlanOurs(section);
    // A section whose name an earlier one holds but for letter case is
    // never read: the file's reader finds the earlier one under both.
    std::unordered_set<std::string> read;
    for (const std::string& section : other_.ReadSections())
        if (read.insert(FoldedIniName(section)).second && IsItem(section) && !mine_.SectionExists(section))
            PlanTheirs(section);
}

void TMerge::PlanOurs(const std::string& section)
{
    const auto mine = ValueIn(mine_, section);
    const auto before = ValueIn(before_, section);
    const auto other = ValueIn(other_, section);
    if (!mine || other == mine)
        return;
    if (!other) {
        if (!before)
            return;  // added here
        const std::string name = ours_.Decrypt(section);
        if (*before == *mine) {
            steps_.push_back({TStep::Kind::Remove, name, {}});
            report.removed.push_back(name);
        } else {
            report.keptHere.push_back(name);
        }
        return;
    }
    if (before == mine) {
        const std::string name = ours_.Decrypt(section);
        steps_.push_back({TStep::Kind::Store, name, *other});
        report.changed.push_back(name);
    } else if (before != other) {
        // Changed (or added) differently on both sides.
        const std::string name = ours_.Decrypt(section);
        std::string copyName = MarkedName(name);
        copies_.push_back({TStep::Kind::Store, copyName, *other});
        report.bothChanged.push_back({name, std::move(copyName)});
    }
    // else: changed here only, which stays.
}

void TMerge::PlanTheirs(const std::string& section)
{
    const auto other = ValueIn(other_, section);
    if (!other)
        return;
    const auto before = ValueIn(before_, section);
    if (before == other)
        return;  // removed here, unchanged there: the removal stands
    const std::string name = ours_.Decrypt(section);
    // Only what this key writes: another spelling of a name (another
    // Base64 form, bytes after its last block) would stand beside the
    // name's own section, or over the validation section.
    if (ours_.Encrypt(name) != section) {
        mergeable = false;
        return;
    }
    steps_.push_back({TStep::Kind::Store, name, *other});
    (before ? report.restored : report.added).push_back(name);
}

std::string TMerge::MarkedName(const std::string& name)
{
    for (int n = 1;; ++n) {
        std::string candidate = name + " (changed elsewhere" + (n == 1 ? "" : " " + std::to_string(n)) + ")";
        if (!ours_.Contains(candidate) && !other_.SectionExists(ours_.Encrypt(candidate)) &&
            copyNames_.insert(candidate).second)
            return candidate;
    }
}

void TMerge::Apply(TSafeFile& ours) const
{
    for (const auto* steps : {&steps_, &copies_})
        for (const TStep& step : *steps) {
            if (step.kind == TStep::Kind::Remove)
                ours.Remove(step.name);
            else
                ours.StoreEncrypted(step.name, step.value);
        }
}

}  // namespace

bool TSafeMergeReport::Empty() const
{
    return added.empty() && changed.empty() && removed.empty() && bothChanged.empty() && restored.empty() &&
           keptHere.empty();
}

std::optional<TSafeMergeReport> MergeSafes(const std::optional<std::string>& base, TSafeFile& ours,
                                           std::string_view theirs)
{
    const TMemIniFile mine = IniOf(ours.Text());
    const std::string validation = ours.ValidationSection();
    const std::string proof = mine.ReadString(validation, kValueKey);
    const TMemIniFile other = IniOf(theirs);
    if (!SameKey(other, validation, proof))
        return std::nullopt;
    TMemIniFile before = IniOf(base ? *base : std::string_view());
    if (!SameKey(before, validation, proof))
        before.Clear();

    TMerge merge(ours, mine, before, other, validation);
    try {
        merge.Plan();
    } catch (const Exception&) {
        return std::nullopt;  // a name that does not decrypt: no file to merge into
    }
    if (!merge.mergeable)
        return std::nullopt;
    merge.Apply(ours);
    return std::move(merge.report);
}

}  // namespace sealwick
