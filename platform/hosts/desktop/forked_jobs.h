// Jobs run side by side in forked worker processes, one job at a time in
// each. The virtual PC is process-wide state, so a process of its own is
// what lets two files be shown at once; it also keeps a job that fails hard
// from taking the others with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

// Runs jobs 0..count-1 on `workers` processes forked for them, handed out
// in order of their numbers. `job(index, slot)` runs in a worker and hands
// its result back in `slot`, `slotBytes` of memory shared with the parent
// and the worker's own (each worker has two, which its jobs take in turn).
// `done(index, slot, ended)` runs in the parent as each job ends, in the
// order they end, while the worker may already run its next job in its
// other slot; `ended` is false when the worker
// went away mid-job (a signal, a crash): the slot is then not to be trusted,
// and a new worker takes its place. Returns false when no worker could be
// started at all. A stop signal recorded (under a StopSignalScope) starts
// no more jobs and ends the workers, and so does `more` when it is given and
// answers false after a job is done.
bool RunForkedJobs(size_t count, int workers, size_t slotBytes,
                   const std::function<void(size_t index, uint8_t* slot)>& job,
                   const std::function<void(size_t index, const uint8_t* slot, bool ended)>& done,
                   const std::function<bool()>& more = nullptr);

}  // namespace platform
