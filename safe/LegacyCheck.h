// The check texts of the earlier program's safes, once the user confirmed
// them. That program's label and phrase are not known here, and are the
// same in every safe it made: the first such safe asks the user whether the
// phrase it decrypts to reads as plain words, and from then on a safe of
// that program opens only when its check texts are exactly these. They are
// kept in the user's settings (they open nothing, so they are no secret).
#pragma once

#include <optional>

#include "safe/UserSettings.h"
#include "safe/ValidationTexts.h"

namespace sealwick {

// The confirmed check texts, none while the user has confirmed none (or the
// settings hold texts of other lengths, which no such safe carries).
std::optional<TCheckTexts> ConfirmedLegacyCheck(const TUserSettings& settings);

// Keeps `check` as the confirmed check texts (TUserSettings::Change).
void ConfirmLegacyCheck(TUserSettings& settings, const TCheckTexts& check);

}  // namespace sealwick
