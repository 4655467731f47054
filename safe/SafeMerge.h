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

#include <string>
#include <vector>

#include "safe/SafeFile.h"

struct TSafeMergeReport {
    struct Copy {
        std::string name;      // the item, which keeps this side's value
        std::string copyName;  // the item that now holds the file's value
    };
    std::vector<std::string> added;      // added in the file: taken
    std::vector<std::string> changed;    // changed in the file only: its value taken
    std::vector<std::string> removed;    // removed in the file only: removed here too
    std::vector<Copy> bothChanged;       // changed differently on both sides
    std::vector<std::string> restored;   // removed here, changed in the file: kept with the file's value
    std::vector<std::string> keptHere;   // removed in the file, changed here: kept with this side's value

    // True when the file brought nothing this side did not hold already.
    bool Empty() const;
};

// Brings the changes of `theirs` since `base` into `ours`. The three are
// under the same method and password, so that equal values have equal
// encrypted forms: values are compared and moved encrypted, never
// decrypted. Items keep the order of `ours`; items that come from `theirs`
// follow in its order, then the marked copies.
//
// All decisions are made before `ours` changes; applying them fails only
// for lack of memory, or for an item of `theirs` whose name is this safe's
// validation label (StoreEncrypted's Exception).
TSafeMergeReport MergeSafes(const TSafeFile& base, TSafeFile& ours, const TSafeFile& theirs);
