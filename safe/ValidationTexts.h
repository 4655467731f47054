// The two fixed texts that tell whether a method and password are a safe's.
// Every safe made here carries them, encrypted, as its first section: the
// label names the section and the phrase is its value. They are part of the
// file format: changing either makes every existing safe unopenable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sealwick {

inline constexpr std::string_view kValidationLabel = "Sealwick safe 1";
inline constexpr std::string_view kValidationPhrase = "Sealwick keeps this phrase to check the key.";

// Safes of the earlier program carry their own label and phrase of these
// lengths, which the user confirms once (safe/LegacyCheck.h).
inline constexpr std::size_t kValidationLabelLength = 15;
inline constexpr std::size_t kValidationPhraseLength = 44;

static_assert(kValidationLabel.size() == kValidationLabelLength);
static_assert(kValidationPhrase.size() == kValidationPhraseLength);

// A safe's check texts, its validation label and phrase, in the clear.
struct TCheckTexts {
    std::string label;
    std::string phrase;
    bool operator==(const TCheckTexts&) const = default;
};

}  // namespace sealwick
