// Locked files into age files: each decrypted by its legacy method in
// memory and sealed straight into the age format (engine/AgeStream.h), so
// the plain text never reaches the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/Age.h"
#include "engine/Components.h"
#include "platform/AtomicFile.h"
#include "platform/Stream.h"

namespace sealwick {

// The age file of a locked file: its name with ".locked" replaced by
// ".age", or with ".age" added to a name without it.
std::string age_name_of(const std::string& lockedName);

// Decrypts the locked file `inName` with `cipher` (its method's blocks of
// `block` bytes) into a new age file to `target`, written whole under a
// temporary name beside `outName` and handed back uncommitted, as the file
// procedures do: the output's permission bits are no looser than the
// input's, a failure leaves no output, and an input that is no locked file
// raises ECipherException "Invalid file format". Safe to call from several
// threads at once; with a passphrase, only a few at once run scrypt (256 MiB
// each). `progress` hears of the input's position (engine/Progress.h).
std::unique_ptr<TAtomicFile> convert_file_to_age_uncommitted(TSwCipher& cipher, std::size_t block,
                                                             const TAgeTarget& target, const std::string& inName,
                                                             const std::string& outName,
                                                             const TProgressProc& progress = {});

// The same from `in` (a file or a pipe, read to its end) to `out`, which
// receives the age file as it is made.
void convert_stream_to_age(TSwCipher& cipher, const TAgeTarget& target, TStream& in, TStream& out,
                           const TProgressProc& progress = {});

}  // namespace sealwick
