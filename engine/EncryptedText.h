// Encrypted text: the Base64 form of an ECB block stream, one line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ciphers/Ciphers.h"
#include "ciphers/Methods.h"
#include "engine/BlockStream.h"
#include "platform/Stream.h"

namespace sealwick {

// Appends the Base64 (standard alphabet, "=" padding, no line breaks) of
// every byte from `in`'s position to its end to `out`.
void SwEncodeBase64(TStream& in, TStream& out);

// Decodes every character from `in`'s position to its end and appends the
// bytes to `out`. "=" may end any group of four. Anything else outside the
// alphabet (line breaks, blanks, "-", "_") and an incomplete final group raise
// Exception "Invalid Base64 Character".
void SwDecodeBase64(TStream& in, TStream& out);

// The text procedure of method M: encrypts a text of any bytes into
// encrypted text, or decrypts encrypted text back. Decrypting raises
// "Invalid Base64 Character" or ECipherException "Invalid file format".
template <TMethod M>
std::string method_text(std::string_view text, const typename TMethodTraits<M>::Key& key, TDirection direction);

// The text through `streamProc(in, out)`, a method's block stream in that
// direction: the one body of every method's text procedure.
std::string run_text(std::string_view text, TDirection direction,
                     const std::function<void(TStream&, TStream&)>& streamProc);

template <TMethod M>
std::string method_text(std::string_view text, const typename TMethodTraits<M>::Key& key, TDirection direction)
{
    return run_text(text, direction, [&](TStream& in, TStream& out) { method_stream<M>(in, out, key, direction); });
}

}  // namespace sealwick
