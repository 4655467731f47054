// Where an error that escapes an event handler ends up. The handler stops at
// the point of the error (its later steps, a success message among them, do
// not run), the error box shows the error, and the program carries on.
//
// Handlers catch nothing themselves. A handler connected to a signal runs
// through Guarded, so that its error is caught right at the connection and
// never unwinds through Qt's own code, which is not written for exceptions
// (the unwinding would leak and could leave a control half-updated); the
// application's event dispatch catches whatever else escapes (TApplication).
#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace sealwick {

// Shows the error box for `error` (the rules of ShowException).
void ShowEscapedError(std::exception_ptr error) noexcept;

// True inside RunNested.
bool InNested() noexcept;

// The error box's text for `error` (empty for EAbort).
QString EscapedErrorText(std::exception_ptr error);

// What Guarded does with an error: inside RunNested it is kept for
// RunNested to raise; otherwise it is shown.
void HandleEscapedError(std::exception_ptr error) noexcept;

// A slot that runs `handler`; what escapes it goes to HandleEscapedError.
template <class Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)]() {
        try {
            handler();
        } catch (...) {
            HandleEscapedError(std::current_exception());
        }
    };
}

// A slot that runs `handler` for a control the user is typing into. The
// error box's text for what escapes it goes to `show` (a note beside the
// control) instead of the error box: a modal box would take the keyboard, and the keys typed while
// it comes up would be lost. Inside RunNested (a file loaded into the
// control, say) the error goes on to the caller as well, and so to its box.
template <class Handler, class Show>
auto GuardedInline(Handler handler, Show show)
{
    return [handler = std::move(handler), show = std::move(show)]() {
        try {
            handler();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            try {
                show(EscapedErrorText(error));
            } catch (...) {
                // Out of memory for the note: the error is lost, not the keys.
            }
            if (InNested())
                HandleEscapedError(error);
        }
    };
}

void BeginNested() noexcept;
void EndNested();
void AbandonNested() noexcept;

// Runs a Qt call that may run handlers of its own (setting a memo's text
// runs its change handler), and raises the first error such a handler
// raised once the call is back: the caller then ends there too, as if it
// had called the handler itself.
template <class Call>
void RunNested(Call&& call)
{
    BeginNested();
    try {
        std::forward<Call>(call)();
    } catch (...) {
        AbandonNested();
        throw;
    }
    EndNested();
}

}  // namespace sealwick
