// Many files written whole or not at all, put in place together.
#pragma once

#include <cstddef>
#include <exception>
#include <vector>

#include "platform/AtomicFile.h"

namespace sealwick {

// Commits every file of `files` (complete, uncommitted) as TAtomicFile::Commit
// does, each with the same promise (its name only once its data is on the
// disk; every failure its own EFCreateError), but sooner: each file's own
// flush (never one of the whole file system, which would wait for other
// programs' data too), many issued at once on several threads, each file
// named as soon as its own flush is done; then each folder once. Returns,
// per file in order, the error of its commit or none.
// A file whose commit failed is removed when its object dies, as after a
// failed Commit.
std::vector<std::exception_ptr> CommitTogether(const std::vector<TAtomicFile*>& files);

// How many files the process may still open, beside `reserve` for other
// work: the most uncommitted files (each holds one open) to gather for one
// CommitTogether. At least 1. A limit of the process's own too low for
// `wanted` of them is raised first, as far as the system allows: each
// group of files costs a round of flushes more.
std::size_t OpenFilesAvailable(std::size_t reserve, std::size_t wanted);

}  // namespace sealwick
