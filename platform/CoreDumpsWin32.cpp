#include "platform/CoreDumps.h"

namespace sealwick {

// Windows writes a crash dump of a program only where Windows Error
// Reporting was set up to keep them (a machine's own policy), and no call
// of the program's own turns that off; so nothing is done here.
bool disable_core_dumps() noexcept
{
    return true;
}

}  // namespace sealwick
