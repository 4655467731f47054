/*
 * Turns an escaped error into the text of a modal stop box, and keeps EAbort from showing one.
 */
#include "window/ErrorBox.h"

#include <QCoreApplication>

#include "platform/Exception.h"
#include "window/Dialogs.h"

namespace sealwick {

QString ErrorBoxText(const QString& message)
{
    // "Done" becomes "Done."; "Done!" stays as it is, since "!" (0x21) sorts before "." (0x2E).
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

QString ErrorText(const std::exception* error)
{
    // Messages carry file names as the system spells them: UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(error))
        return ErrorBoxText(QString::fromStdString(own->Message()));
    return {};
}

void ShowException(const std::exception* error)
{
    // A null error passes this test and gets a box with an empty text.
    if (dynamic_cast<const EAbort*>(error))
        return;
    MessageBox(ErrorText(error), QCoreApplication::applicationName(), TMsgIcon::Stop);
}

}  // namespace sealwick
