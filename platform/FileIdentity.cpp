/*
 * Splits a path, after resolving a link at its end, into the identity of its folder and its last
 * part, so a name has a comparable place even before a file exists there. Folder identities are
 * cached in the object, while the last part is looked at afresh on each call.
 */
#include "platform/FileIdentity.h"

#include "platform/FileQueries.h"
#include "platform/System.h"

namespace sealwick {

bool TNamePlaces::Find(const std::string& path, TNamePlace& place, TFoundFile& found)
{
    std::string target = path;
    found = {};
    TPathInfo info;
    const bool there = LookAtPath(path, false, info);
    if (there && info.link) {
        if (!sys::LinkTarget(path, target))
            return false;
        found.exists = LookAtPath(target, true, info);
    } else {
        found.exists = there;
    }
    if (found.exists) {
        found.regular = info.regular;
        found.size = info.size;
        found.id = info.id;
    }
    const auto separator = target.find_last_of(BackslashSeparatesFolders() ? "/\\" : "/");
    const std::string last = separator == std::string::npos ? target : target.substr(separator + 1);
    if (last.empty() || last == "." || last == "..") {
        // A folder named by its own path ("d/", "d/.."): the folder itself.
        place.name.clear();
        place.folder = found.id;
        return found.exists;
    }
    place.name = sys::CaseFolded(last);
    // The separator stays in the folder part, so "/a" looks up "/" and not an empty path; a bare
    // "a" looks up ".".
    const std::string folder = separator == std::string::npos ? "." : target.substr(0, separator + 1);
    // Keyed by spelling and never refreshed: a folder replaced during the object's life keeps its
    // old identity here. Failed lookups are not stored, so they are tried again.
    if (const auto known = folders_.find(folder); known != folders_.end()) {
        place.folder = known->second;
        return true;
    }
    if (!IdOfPath(folder, place.folder))
        return false;
    folders_.emplace(folder, place.folder);
    return true;
}

bool PlaceOfName(const std::string& path, TNamePlace& place)
{
    TFoundFile found;
    return TNamePlaces().Find(path, place, found);
}

}  // namespace sealwick
