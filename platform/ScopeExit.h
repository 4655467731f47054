// An action run when a scope ends, whichever way it ends.
#pragma once

#include <utility>

namespace sealwick {

// Runs `action` once, when the guard dies: at a return, at the end of the
// block or while an exception passes through. The action must not throw, as
// it may run during unwinding. Not copyable or movable, so it runs exactly
// once, at the end of the scope that declared it.
template <class F>
class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F action) : action_(std::move(action)) {}
    ~TScopeExit() { action_(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F action_;
};

}  // namespace sealwick
