// Many files through one keyed component: the outputs are written first,
// several at once, then flushed and put in place together, group by group,
// so a folder of small files costs about what copying it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"

namespace sealwick {

// What a batch tells its caller.
struct TFileBatchHooks {
    // Called as the file procedures report their progress (their
    // TProgressProc), with the index of the file: from several threads at once for small
    // files, from the calling thread for large ones. It may raise EAbort to
    // stop the whole batch.
    std::function<void(std::size_t index, std::int64_t position, std::int64_t size)> progress;
    // Called on the calling thread once per file begun, in the order of the
    // list, when its output is in place (no error) or has failed (the error
    // the single-file operation would have raised).
    std::function<void(std::size_t index, std::exception_ptr error)> done;
};

// Files of at least this many bytes are worked on one at a time, each with
// the threads of its own blocks, on the calling thread; smaller ones several
// at once on threads of their own. So a caller that shows the progress of
// large files sees one at a time.
inline constexpr std::int64_t kLoneFileBytes = 4 << 20;

// For every i, the file procedure of `cipher` in `direction` from
// inNames[i] to outNames[i], with the promises of one such call for each
// file: an output gets its name only once its bytes are on the disk, a
// failure leaves no partial output and an existing one untouched, and a
// failure of one file is reported (`done`) and the others go on. An output
// that is the input of a later file, or named twice, is in place before that
// file starts.
//
// A stop (`progress` raising EAbort) ends it as for files done one after
// another: the outputs already written whole are put in place and reported
// done, each file stopped in flight is reported with EAbort and leaves no
// output (an existing one stays as it was), no further file is begun or
// reported, and EAbort is raised.
void run_file_batch(TSwCipher& cipher, TDirection direction, const std::vector<std::string>& inNames,
                    const std::vector<std::string>& outNames, const TFileBatchHooks& hooks);

// The same with another file procedure: `procedure(inName, outName,
// progress)` writes the output whole and hands it back uncommitted, as the
// Uncommitted file procedures of engine/BlockStream.h do, reporting to
// `progress` (called from several threads at once).
using TFileProcedure = std::function<std::unique_ptr<TAtomicFile>(const std::string& inName, const std::string& outName,
                                                                  const TProgressProc& progress)>;
void run_file_batch(const TFileProcedure& procedure, const std::vector<std::string>& inNames,
                    const std::vector<std::string>& outNames, const TFileBatchHooks& hooks);

}  // namespace sealwick
