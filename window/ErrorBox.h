// The error box: every error that escapes a handler ends up here.
#pragma once

#include <QString>

#include <exception>

namespace sealwick {

// The text shown for an error message: a full stop is added when the message
// is not empty and its last character sorts after "." in code order.
QString ErrorBoxText(const QString& message);

// The text the error box shows for `error`: the message of one of the
// program's own errors (Exception and its kin, full stop added as above),
// else an empty text.
QString ErrorText(const std::exception* error);

// Shows the error box (caption: the application title, stop icon, one OK).
// An error that is not one of the program's own shows an empty text; EAbort shows
// nothing at all.
void ShowException(const std::exception* error);

}  // namespace sealwick
