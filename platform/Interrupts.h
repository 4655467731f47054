// Ctrl+C (and on POSIX systems SIGTERM) turned into a clean stop of long
// work: noted while the work runs, acted on once it has cleaned up.
#pragma once

namespace sealwick {

// From now on an interrupt is only noted. One the caller's caller chose to
// ignore (nohup, a background job, a process group without Ctrl+C) stays
// ignored.
void CatchInterrupts();
// Back to what was there before CatchInterrupts.
void RestoreInterrupts();

// Whether an interrupt arrived since the program started.
bool Interrupted();

// If an interrupt arrived, ends the program as that interrupt would have
// (by the signal on POSIX systems, with STATUS_CONTROL_C_EXIT on Windows);
// otherwise returns.
void EndIfInterrupted();

}  // namespace sealwick
