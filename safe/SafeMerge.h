// Merging two copies of one safe that were changed apart: this program's
// copy and the file as another program (another window, sealwick-cli, a sync
// tool) left it, both grown from the same earlier content.
//
// Item by item, against that earlier content (the base): what was added,
// changed or removed on one side only takes that side's change; an item
// changed differently on both sides keeps this side's value under its name
// and the file's value under a marked name beside it. An item removed on one
// side and changed on the other stays, with the changed value. Nothing that
// either side holds is lost. The marked name is "<name> (changed
// elsewhere)", numbered (" 2)", " 3)", ...) when that one is taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "safe/SafeFile.h"

namespace sealwick {

struct TSafeMergeReport {
    struct Copy {
        std::string name;  // the item, which keeps this side's value
        std::string copyName;  // the item that now holds the file's value
    };
    std::vector<std::string> added;  // added in the file: taken
    std::vector<std::string> changed;  // changed in the file only: its value taken
    std::vector<std::string> removed;  // removed in the file only: removed here too
    std::vector<Copy> bothChanged;  // changed differently on both sides
    std::vector<std::string> restored;  // removed here, changed in the file: kept with the file's value
    std::vector<std::string> keptHere;  // removed in the file, changed here: kept with this side's value

    // True when the file brought nothing this side did not hold already.
    bool Empty() const;
};

// Brings the changes that the safe file text `theirs` holds since `base`
// (the file's text as `ours` last saw it; none for a new safe) into `ours`.
//
// Names and values are compared and moved in their encrypted form: under
// one method and password, equal texts have equal encrypted forms, so the
// merge decrypts only the names it reports and encrypts only the marked
// names, whatever the size of the safe.
//
// Returns none, changing nothing, when `theirs` is no safe under `ours`'s
// key: its validation section is not `ours`'s with the same value (another
// password or method; with a wrong key a file may still pass for a legacy
// safe, its validation texts then being other ones), one of its changed
// item names does not decrypt or is not spelled as this key spells it, or
// it holds something after a zero byte. A
// base that is no safe under that key counts as empty. All decisions are
// made before `ours` changes; applying them fails only for lack of memory.
std::optional<TSafeMergeReport> MergeSafes(const std::optional<std::string>& base, TSafeFile& ours,
                                           std::string_view theirs);

}  // namespace sealwick
