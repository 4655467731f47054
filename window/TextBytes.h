// Characters of the window's controls to the bytes the engine works on, and
// back, always through the one text codec.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace sealwick {

// The bytes of a control's text. The temporary UTF-8 copy is wiped.
std::string ToBytes(const QString& text);

// The characters of `bytes`, as far as the first zero byte: an edit control
// shows no more than that.
QString FromBytes(std::string_view bytes);

// Wipes the characters of a text that held a secret, and empties it.
void WipeText(QString& text) noexcept;
// Wipes the characters of `text` in place even when its buffer is shared,
// as the text a control or the clipboard data gave out shares theirs, then
// empties it: what holds that buffer holds zeros.
void WipeSharedText(QString& text) noexcept;

// A file name as the layers below take it: on POSIX systems the bytes the
// system spells it with, on Windows UTF-8 (which they hand to the system as
// UTF-16), so that any name reaches the file.
std::string FileNameBytes(const QString& fileName);

// The characters of a file name the layers below give (FileNameBytes back).
QString FileNameText(const std::string& fileName);

}  // namespace sealwick
