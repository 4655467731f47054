// The progress routine that file and stream operations take as their last
// argument: how a caller shows how far the work is, and stops it.
#pragma once

#include <cstdint>
#include <functional>

namespace sealwick {

// Called with the input's position and its size (-1 for an input that does
// not tell it: a pipe) as the work goes on, and once at the end, on the
// thread that called the operation. It may raise EAbort to stop the work,
// which then leaves no partial output. Empty: nothing is reported.
using TProgressProc = std::function<void(std::int64_t position, std::int64_t size)>;

}  // namespace sealwick
