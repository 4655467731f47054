// Keeping secrets out of crash dumps.
#pragma once

namespace sealwick {

// Turns off core dumps for the rest of the process's life: the programs hold
// passwords and decrypted items in memory, and a dump would write them to
// the disk in the clear. On POSIX systems the core size limit becomes 0;
// on Linux the process is also marked not dumpable (which also keeps other
// processes of the same user from reading its memory through /proc or
// ptrace). On Windows it does nothing. Call it first thing at start-up. Returns false when a step
// was refused; the program goes on either way.
bool disable_core_dumps() noexcept;

}  // namespace sealwick
