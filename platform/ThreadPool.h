// Work split across the machine's cores, for block runs large enough to pay
// for it. The pool (one thread per usable core beside the caller) is created on the
// first call that needs it; a call with little work never starts a thread.
#pragma once

#include <cstddef>
#include <functional>

namespace sealwick {

// Calls work(begin, end) on disjoint ranges that together cover [0, count),
// each range's length a multiple of `granule` except the last, and returns
// when all are done. Runs everything on the calling thread when count is
// below 2 * minPerThread, when the machine has one core, or when the pool is
// busy with another caller's work (calls from several threads are safe).
// `work` must not throw.
void parallel_for(std::size_t count, std::size_t granule, std::size_t minPerThread,
                  const std::function<void(std::size_t begin, std::size_t end)>& work);

// The cores this process may run on (fewer than the machine's when it is
// pinned), counted once; the pool has one thread fewer.
unsigned usable_cores();

// Whether the pool's threads have been started (for tests).
bool thread_pool_started();

}  // namespace sealwick
