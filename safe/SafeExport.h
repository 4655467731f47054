// A safe read out into KeePass XML (see safe/KeePassXml.h), the way to move
// its items into KeePass or KeePassXC. The export is not encrypted.
#pragma once

#include <string>
#include <string_view>

#include "platform/Secret.h"
#include "safe/SafeFile.h"

namespace sealwick {

// The message that every export shows before it writes anything.
inline constexpr const char* kExportNotEncrypted =
    "The export is not encrypted: anyone who can read it can read every item. "
    "Import it into KeePassXC or KeePass, then delete it.";

// The safe's items in file order, one entry each in one group named after
// the safe file, names and values as text through the text codec (as the
// safe page shows them). Raises Exception naming the item whose value does
// not decrypt or that XML cannot carry (see WriteKeePassXml).
TSecret ExportSafe(const TSafeFile& safe);

// The name of the safe at `path`: its file name without the folder and
// without ".sfe", as text.
std::string SafeDisplayName(const std::string& path);

// Writes an export to the new file `path`, readable and writable by its
// owner only, whole or not at all. An existing file is never replaced:
// EFExistsError says so and leaves it as it is; other failures raise
// EFCreateError.
void SaveExport(const std::string& path, std::string_view document);

}  // namespace sealwick
