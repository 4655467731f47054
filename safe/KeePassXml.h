// Entries in KeePass 2.x XML, the unencrypted form that KeePass exports and
// imports and that KeePassXC makes a new database from
// (keepassxc-cli import). Only what a safe item needs is written and read: a
// title and one value.
//
// Where the value goes: a value without a line break is the entry's
// Password; a value with one (a note, a list of codes) is its Notes, and
// the Password stays empty, since the password field is one line in every
// KeePass program. Both are marked ProtectInMemory, so KeePass keeps them
// hidden. Reading takes the Password, or the Notes when the Password is
// empty, which gives every written value back byte for byte.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Secret.h"

namespace sealwick {

struct TKeePassEntry {
    TSecret title;  // UTF-8 text
    TSecret value;  // UTF-8 text
};

// The document of one group named `groupName` (UTF-8) holding `entries` in
// their order, each with a new random UUID. A character that XML cannot
// carry at all (a zero byte, the control characters other than tab, LF and
// CR, U+FFFE, U+FFFF) in a title or a value raises Exception naming the
// entry and the character, and nothing is written; in the group's name it
// becomes U+FFFD.
TSecret WriteKeePassXml(std::string_view groupName, const std::vector<TKeePassEntry>& entries);

// The same document as the inner XML of a database file: each Password and
// Notes value is marked Protected="True" and written as `protect(value)`,
// the Base64 of the value under the database's inner stream, called in
// document order.
using TProtectValue = std::function<std::string(std::string_view)>;
TSecret WriteKeePassXml(std::string_view groupName, const std::vector<TKeePassEntry>& entries,
                        const TProtectValue& protect);

struct TKeePassContents {
    std::vector<TKeePassEntry> entries;
    // Titles of the entries that had both a password and notes: their notes
    // are not in `entries`.
    std::vector<std::string> notesLeftOut;
};

// The entries of every group of a KeePass XML document, in document order.
// An entry's history and the entries of the recycle bin are left out. A
// value encrypted for its database (Protected="True", found only inside a
// database file, never in an export) and every fault of form raise
// Exception.
TKeePassContents ReadKeePassXml(std::string_view document);

}  // namespace sealwick
