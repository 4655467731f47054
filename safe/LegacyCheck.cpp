/*
 * Stores the confirmed check texts in the user's settings and gives them back only as a complete
 * pair of the expected lengths; anything else counts as not confirmed.
 */
#include "safe/LegacyCheck.h"

namespace sealwick {

namespace {

constexpr const char* kSection = "legacy safes";
constexpr const char* kLabelKey = "check label";
constexpr const char* kPhraseKey = "check phrase";

}  // namespace

std::optional<TCheckTexts> ConfirmedLegacyCheck(const TUserSettings& settings)
{
    auto label = settings.Get(kSection, kLabelKey);
    auto phrase = settings.Get(kSection, kPhraseKey);
    if (!label || !phrase || label->size() != kValidationLabelLength || phrase->size() != kValidationPhraseLength)
        return std::nullopt;
    return TCheckTexts{std::move(*label), std::move(*phrase)};
}

void ConfirmLegacyCheck(TUserSettings& settings, const TCheckTexts& check)
{
    // Both texts go into one Change call, so they are handed over as a pair.
    settings.Change({{kSection, kLabelKey, check.label}, {kSection, kPhraseKey, check.phrase}});
}

}  // namespace sealwick
