// Telling a safe of ours from a near key's view of it under Blowfish.
//
// Under Blowfish every 8-byte block of a text is the plain block XOR one
// mask of the key, and a key near the right one gives a mask near the right
// one: the validation section is then not found, but its texts decrypt to
// texts near the right ones, printable as often as not. Since the label and
// phrase of our safes are known, such a near view can be told apart
// exactly, without the right key: the mask is known from the first block,
// and every other block must agree with it.
#pragma once

#include <string_view>

namespace sealwick {

// Whether `name` and `value`, the encrypted texts of a safe's first
// section, are our validation label and phrase under Blowfish with some
// key (any key's mask). False for texts that are no encrypted text.
bool IsOurCheckUnderSomeBlowfishKey(std::string_view name, std::string_view value);

}  // namespace sealwick
