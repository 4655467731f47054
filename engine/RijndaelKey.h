// The key of method 3. Its password never reaches the key: every Rijndael
// text, file and safe is encrypted under one key, by default 16 zero bytes.
// The setting SEALWICK_RIJNDAEL_KEY (32, 48 or 64 hex digits) replaces it.
#pragma once

#include <string>

namespace sealwick {

inline constexpr const char* kRijndaelKeyVariable = "SEALWICK_RIJNDAEL_KEY";

// True when the setting is present (well-formed or not).
bool rijndael_key_is_set();

// The key bytes of the setting (16, 24 or 32), or empty when it is absent.
// A malformed value raises Exception saying what is wrong with it.
std::string rijndael_key_setting();

}  // namespace sealwick
