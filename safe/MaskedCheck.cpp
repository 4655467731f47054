/*
 * Decides whether two Base64 texts are the known label and phrase under one repeating 8-byte mask.
 * The mask comes from the label's first block, and both texts must then match their padded plain
 * blocks byte for byte.
 */
#include "safe/MaskedCheck.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "engine/EncryptedText.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "safe/ValidationTexts.h"

namespace sealwick {

namespace {

constexpr std::size_t kBlock = 8;
using TMask = std::array<char, kBlock>;

// Text that does not decode becomes nullopt, so the caller answers false instead of raising.
std::optional<std::string> Decoded(std::string_view text)
{
    try {
        TMemoryStream in(text);
        TMemoryStream out;
        SwDecodeBase64(in, out);
        return out.ToString();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// The block stream of a text before encryption: its whole blocks, then the
// final block with the tail, zero bytes and the tail's length last.
std::string PlainBlocks(std::string_view text)
{
    std::string blocks(text);
    // Ten bytes have a tail of 2 and get five zeros and a 2, 16 bytes in all. Eight bytes have no
    // tail and still get a whole final block of zeros.
    const std::size_t tail = text.size() % kBlock;
    blocks.append(kBlock - 1 - tail, '\0');
    blocks += static_cast<char>(tail);
    return blocks;
}

bool IsUnderMask(const std::string& encrypted, std::string_view text, const TMask& mask)
{
    const std::string plain = PlainBlocks(text);
    if (encrypted.size() != plain.size())
        return false;
    for (std::size_t i = 0; i < plain.size(); ++i)
        if ((encrypted[i] ^ mask[i % kBlock]) != plain[i])
            return false;
    return true;
}

}  // namespace

bool IsOurCheckUnderSomeBlowfishKey(std::string_view name, std::string_view value)
{
    const std::optional<std::string> label = Decoded(name);
    const std::optional<std::string> phrase = Decoded(value);
    if (!label || !phrase || label->size() < kBlock)
        return false;
    TMask mask;
    for (std::size_t i = 0; i < kBlock; ++i)
        mask[i] = static_cast<char>((*label)[i] ^ kValidationLabel[i]);
    // The label's first block matches by construction; the remaining blocks are the actual test.
    return IsUnderMask(*label, kValidationLabel, mask) && IsUnderMask(*phrase, kValidationPhrase, mask);
}

}  // namespace sealwick
