// Telling whether two names lead to one file: by the identity the system
// gives a file, not by the spelling of its name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace sealwick {

// A file's identity on the system: the same for every name of one file
// (hard links, symbolic links followed, another letter case where the
// system ignores it), different for two files that exist at once. A
// device and inode number on POSIX, a volume serial number and file index
// on Windows.
struct TFileId {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const TFileId&) const = default;
};

// The identity of what `path` names, symbolic links followed; false (with
// the reason in errno) when nothing is there or it cannot be looked at.
bool IdOfPath(const std::string& path, TFileId& id);

// Where a name puts a file, whether or not one is there yet: the folder it
// is in, by identity, and its last part as the system compares names (in
// one letter case where the system ignores case). A symbolic link at the
// end is followed. Two names with one place name one file, however they
// are spelt (`d/a` and `a` when `d` leads to `.`).
struct TNamePlace {
    TFileId folder;
    std::string name;
    bool operator==(const TNamePlace&) const = default;
};

// What is at a name, links followed.
struct TFoundFile {
    bool exists = false;
    bool regular = false;  // a regular file (not a folder, FIFO, device, ...)
    std::int64_t size = 0;  // of a regular file
    TFileId id;
};

// Places of many names, each folder looked at once: a name that is no link
// costs one look at the system.
class TNamePlaces {
public:
    // The place of `path` and what is there; false (errno set) when the
    // name's folder cannot be looked at.
    bool Find(const std::string& path, TNamePlace& place, TFoundFile& found);

private:
    std::unordered_map<std::string, TFileId> folders_;
};

// One name's place (TNamePlaces::Find).
bool PlaceOfName(const std::string& path, TNamePlace& place);

}  // namespace sealwick
