// Text shown to a person: nothing in a name may move the cursor, clear the
// screen or retitle the terminal.
#pragma once

#include <string>
#include <string_view>

namespace sealwick {

// `text` with every control character written out as an escape: "\n", "\r",
// "\t" and the like for the usual ones, "\x1b" for the other C0 controls and
// DEL, "\u009b" for the C1 controls, "\xff" for a byte that is no part of
// UTF-8; a backslash is doubled, so what is shown tells the text exactly,
// except where the backslash separates the folders of a file name
// (Windows): there it stays, so that a path in a message reads as the path.
// Printable text, UTF-8 letters beyond ASCII included, stays as it is.
std::string Escaped(std::string_view text);

}  // namespace sealwick
