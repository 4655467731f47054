#include "safe/SafeMerge.h"

#include <optional>
#include <unordered_set>

namespace {

// An item's encrypted value, or none when the copy does not hold the item.
std::optional<std::string> ValueIn(const TSafeFile& safe, const std::string& name)
{
    if (!safe.Contains(name))
        return std::nullopt;
    return safe.StoredValue(name);
}

struct TStep {
    enum class Kind { Store, Remove } kind;
    std::string name;
    std::string value;  // encrypted; for Store
};

// "<name> (changed elsewhere)", then "<name> (changed elsewhere 2)" and so
// on: the first name that neither copy holds and no other copy took.
std::string ChangedElsewhereName(const std::string& name, const TSafeFile& ours, const TSafeFile& theirs,
                                 const std::unordered_set<std::string>& taken)
{
    for (int n = 1;; ++n) {
        std::string candidate = name + " (changed elsewhere" + (n == 1 ? "" : " " + std::to_string(n)) + ")";
        if (!ours.Contains(candidate) && !theirs.Contains(candidate) && taken.count(candidate) == 0)
            return candidate;
    }
}

}  // namespace

bool TSafeMergeReport::Empty() const
{
    return added.empty() && changed.empty() && removed.empty() && bothChanged.empty() && restored.empty() &&
           keptHere.empty();
}

TSafeMergeReport MergeSafes(const TSafeFile& base, TSafeFile& ours, const TSafeFile& theirs)
{
    TSafeMergeReport report;
    std::vector<TStep> steps;
    std::vector<TStep> copies;
    std::unordered_set<std::string> copyNames;

    for (const std::string& name : ours.Names()) {
        const std::string mine = ours.StoredValue(name);
        const auto before = ValueIn(base, name);
        const auto other = ValueIn(theirs, name);
        if (other == mine)
            continue;
        if (!other) {
            if (!before)
                continue;  // added here
            if (*before == mine) {
                steps.push_back({TStep::Kind::Remove, name, {}});
                report.removed.push_back(name);
            } else {
                report.keptHere.push_back(name);
            }
            continue;
        }
        if (before == mine) {
            steps.push_back({TStep::Kind::Store, name, *other});
            report.changed.push_back(name);
        } else if (before != other) {
            // Changed (or added) differently on both sides.
            std::string copyName = ChangedElsewhereName(name, ours, theirs, copyNames);
            copyNames.insert(copyName);
            copies.push_back({TStep::Kind::Store, copyName, *other});
            report.bothChanged.push_back({name, copyName});
        }
        // else: changed here only, which stays.
    }

    for (const std::string& name : theirs.Names()) {
        if (ours.Contains(name))
            continue;
        const std::string other = theirs.StoredValue(name);
        const auto before = ValueIn(base, name);
        if (!before) {
            steps.push_back({TStep::Kind::Store, name, other});
            report.added.push_back(name);
        } else if (*before != other) {
            steps.push_back({TStep::Kind::Store, name, other});
            report.restored.push_back(name);
        }
        // else: removed here, unchanged there: the removal stands.
    }

    steps.insert(steps.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    for (const TStep& step : steps) {
        if (step.kind == TStep::Kind::Remove)
            ours.Remove(step.name);
        else
            ours.StoreEncrypted(step.name, step.value);
    }
    return report;
}
