// The safe opened last and its method, kept in the user's settings (never
// the password), so that the next start offers them: "Open Safe" then needs
// only the password.
#include <QFileInfo>

#include "ciphers/Methods.h"
#include "platform/Exception.h"
#include "safe/UserSettings.h"
#include "window/Dispatch.h"
#include "window/pages/SafePage.h"
#include "window/widgets/Notice.h"
#include "window/widgets/RadioGroup.h"

namespace sealwick {

namespace {

constexpr const char* kSection = "window";
constexpr const char* kLastSafe = "last safe";
constexpr const char* kLastMethod = "last method";

std::optional<TMethod> MethodOfWord(const std::string& word)
{
    for (const TMethodEntry& entry : kMethodTable)
        if (entry.word == word)
            return entry.method;
    return std::nullopt;
}

}  // namespace

// Not being able to remember is no reason to keep the safe closed: said in
// the notice, and the safe opens all the same.
void TSafePage::RememberSafe(const QString& fileName)
{
    try {
        const std::optional<TMethod> method = ChosenMethod();
        TUserSettings().Change(
            {{kSection, kLastSafe, QFileInfo(fileName).absoluteFilePath().toStdString()},
             {kSection, kLastMethod,
              method ? std::optional<std::string>(std::string(entry_of(*method).word)) : std::nullopt}});
    } catch (const Exception&) {
        notice_->Show("The safe to offer at the next start could not be remembered: " +
                          EscapedErrorText(std::current_exception()),
                      "Error", TMsgIcon::Stop);
    }
}

void TSafePage::OfferLastSafe()
{
    if (safe_file)
        return;
    try {
        const TUserSettings settings;
        if (const auto word = settings.Get(kSection, kLastMethod))
            if (const auto method = MethodOfWord(*word))
                method_->SetItemIndex(index_of(*method));
        if (const auto path = settings.Get(kSection, kLastSafe)) {
            const QString fileName = QString::fromStdString(*path);
            if (QFileInfo(fileName).isFile())
                SetPendingSafe(fileName);
        }
    } catch (const Exception&) {
        notice_->Show("The safe opened last could not be looked up: " + EscapedErrorText(std::current_exception()),
                      "Error", TMsgIcon::Stop);
    }
}

}  // namespace sealwick
