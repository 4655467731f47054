// A safe read out into KeePass XML (see safe/KeePassXml.h), the way to move
// its items into KeePass or KeePassXC, which is not encrypted, or straight
// into a KeePass database (safe/Kdbx.h) under a new master password.
#pragma once

#include <string>
#include <string_view>

#include "platform/Secret.h"
#include "safe/Kdbx.h"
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

// The same entries in one group named after the safe file, as the bytes of
// a KeePass database under `masterPassword` (UTF-8). Raises as ExportSafe
// and WriteKdbx.
std::string ExportSafeDatabase(const TSafeFile& safe, const TSecret& masterPassword, const TKdbxCost& cost = {});

// The name of the safe at `path`: its file name without the folder and
// without ".sfe", as text.
std::string SafeDisplayName(const std::string& path);

// Writes an export or a database to the new file `path`, readable and writable by its
// owner only, whole or not at all. An existing file is never replaced:
// EFExistsError says so and leaves it as it is; other failures raise
// EFCreateError.
void SaveExport(const std::string& path, std::string_view document);

}  // namespace sealwick
