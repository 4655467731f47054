// The one conversion between characters and bytes, used by the window and the
// command line alike, so that the same text always gives the same bytes.
//
// A text whose every character exists in Windows-1252 becomes its
// Windows-1252 bytes (what the earlier program on a Western Windows system
// produced); any other text becomes UTF-8, so no character is ever lost.
// Characters travel as UTF-8 on the text side.
#pragma once

#include <string>
#include <string_view>

namespace sealwick {

// Characters (UTF-8) to the bytes the engine works on.
std::string text_to_bytes(std::string_view utf8Text);

// Bytes back to characters (UTF-8): UTF-8 when the bytes are valid UTF-8 and
// hold a character that Windows-1252 cannot represent, Windows-1252 otherwise.
std::string bytes_to_text(std::string_view bytes);

// True when `bytes` are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of the character `c` (at most U+10FFFF).
void append_utf8(std::string& out, char32_t c);

}  // namespace sealwick
