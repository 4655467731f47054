// Telling a safe file from other files without its password: the file that
// a new safe is about to replace is worth a plain warning when it is a safe.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "safe/IniFile.h"

namespace sealwick {

// The number of items in `bytes` when they have the shape of a safe file,
// none otherwise. A safe's shape: read by the INI loading rules, at least
// one section, and every section named by encrypted text and holding a
// "value" of encrypted text (Base64 of whole 8-byte blocks, which every
// method writes). The first section is the validation section; every other
// one is an item.
std::optional<std::size_t> SafeItemCount(std::string_view bytes);
// The same for a file already read.
std::optional<std::size_t> SafeItemCount(const TMemIniFile& ini);

}  // namespace sealwick
