// Characters in XML text: which ones XML carries at all, and the escaped form
// of a text that a reader gives back byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Secret.h"

namespace sealwick {

// True for a character XML 1.0 allows in a document: tab, LF, CR, and
// everything from U+0020 on except the surrogates, U+FFFE and U+FFFF. No
// escape brings any other one (a zero byte, most control characters) into a
// file that a reader accepts.
bool IsXmlCharacter(char32_t c);

// The first character of the UTF-8 text `utf8` that XML does not allow, or
// none.
std::optional<char32_t> FirstCharacterNotInXml(std::string_view utf8);

// "U+0001": the character's code for a message.
std::string CharacterCode(char32_t c);

// The UTF-8 form of one character.
std::string Utf8Of(char32_t c);

// Appends the UTF-8 text `utf8` as XML element content: "&", "<" and ">"
// as entities, and CR as a character reference, since a reader turns a CR
// it finds as it is (and a CR LF) into LF. `utf8` must hold only characters
// XML allows.
void AppendXmlText(TSecret& out, std::string_view utf8);

}  // namespace sealwick
