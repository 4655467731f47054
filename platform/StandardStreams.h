// The standard streams of a command-line program: bytes in and out, and
// whether a person is on the other end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sealwick {

enum class TStandard { Input, Output, Error };

// Call first thing at start-up: the standard streams carry bytes unchanged
// from then on, also through the C library (no line-end translation, no
// end at Ctrl-Z, where the system has such a text mode).
void PrepareStandardStreams();

// When the stream is a pipe, asks the system to give it a buffer of 1 MiB
// (Linux's limit for every user; its default is 64 KiB), so that the
// programs on either end keep working while this one works on a chunk of
// that size. Only a hint: nothing happens where the system refuses or has no
// such call, or for anything but a pipe.
void WidenPipe(TStandard stream);

// True when the stream is a terminal (on Windows: a console) rather than a
// pipe, a file or a device such as NUL.
bool IsTerminal(TStandard stream);

// Reads what standard input has, up to `count` bytes; 0 at its end. Bytes
// from a pipe or a file come as they are; text typed on a Windows console
// comes as UTF-8 (a line that starts with Ctrl-Z ends it, as there is the
// custom). Raises Exception "Cannot read standard input".
std::size_t ReadStandardInput(void* buffer, std::size_t count);

// Writes every byte to standard output or standard error, or raises
// Exception "Cannot write standard output" ("... standard error"). To a
// pipe or a file the bytes go as they are; a Windows console is given the
// UTF-8 text as the characters it stands for (a character split between
// two writes is held back until its end comes).
void WriteStandard(TStandard stream, std::string_view bytes);

// Whether `fileName` names this process's standard input (/dev/stdin, the
// very file redirected to it, ...).
bool IsStandardInput(const std::string& fileName);

}  // namespace sealwick
