// The one argument the program reads: a file to open the window with, as a
// file manager passes it ("sealwick FILE").
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace sealwick {

class TMainWindow;

// The file the command line names, as an absolute path in the system's
// form (backslashes on Windows): `sealwick FILE`, or `sealwick -- FILE` for
// a name that starts with "-". Any other command line (no argument,
// several, or an option such as Qt's -style or -reverse) names none and is
// ignored as a whole. `arguments` are ProgramArguments' (the program's name
// first; UTF-8 on Windows, so that any name can be given there).
std::optional<QString> StartFile(const std::vector<std::string>& arguments);

// Chooses `fileName` in the window, reading nothing: a safe (".sfe") waits
// on "My Safe" for its password and "Open Safe"; any other file stands in
// `file_name` on "File Cryptography". The page's password edit has the focus.
void ChooseStartFile(TMainWindow& form, const QString& fileName);

}  // namespace sealwick
