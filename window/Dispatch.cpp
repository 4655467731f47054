#include "window/Dispatch.h"

#include "platform/Exception.h"
#include "window/ErrorBox.h"

namespace sealwick {

namespace {

// All on the one user-interface thread.
int nestedCalls = 0;
std::exception_ptr nestedError;

}  // namespace

void ShowEscapedError(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ShowException(&e);
        } catch (...) {
            ShowException(nullptr);
        }
    } catch (...) {
        // Showing the box failed (out of memory, say): nothing more can be
        // told, and the program must go on.
    }
}

QString EscapedErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return {};
    } catch (const std::exception& e) {
        return ErrorText(&e);
    } catch (...) {
        return ErrorText(nullptr);
    }
}

void HandleEscapedError(std::exception_ptr error) noexcept
{
    if (nestedCalls == 0)
        return ShowEscapedError(error);
    if (!nestedError)
        nestedError = error;
}

bool InNested() noexcept
{
    return nestedCalls > 0;
}

void BeginNested() noexcept
{
    ++nestedCalls;
}

void EndNested()
{
    --nestedCalls;
    if (nestedError)
        std::rethrow_exception(std::exchange(nestedError, nullptr));
}

void AbandonNested() noexcept
{
    --nestedCalls;
    nestedError = nullptr;
}

}  // namespace sealwick
