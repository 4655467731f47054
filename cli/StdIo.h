// Whole-stream reading and writing of the standard streams.
#pragma once

#include <string_view>

#include "platform/Secret.h"

// Everything on standard input, as bytes. Raises Exception when the read fails.
TSecret ReadStandardInput();

// Writes every byte to standard output (standard error), or raises Exception.
void WriteStandardOutput(std::string_view bytes);
void WriteStandardError(std::string_view bytes);
