// Jobs run side by side in forked processes, one job a process. The virtual
// PC is process-wide state, so a process of its own is what lets two files
// be shown at once; it also keeps a job that fails hard from taking the
// others with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// The cores this process may run on (its CPU affinity), at least 1.
int AvailableCores();

// Runs jobs 0..count-1, at most `workers` at once, in order of their
// numbers. `job(index, slot)` runs in the child, which then ends; it hands
// its result back in `slot`, `slotBytes` of memory shared with the parent.
// `done(index, slot, ended)` runs in the parent as each job's process ends,
// in the order they end; `ended` is false when the child did not end by
// itself with status 0 (a signal, a crash), and the slot is then not to be
// trusted. Returns false when no process could be made while none was
// running: the jobs not yet done never ran. A stop signal recorded (under a
// StopSignalScope) starts no more jobs and ends those running.
bool RunForkedJobs(size_t count, int workers, size_t slotBytes,
                   const std::function<void(size_t index, uint8_t* slot)>& job,
                   const std::function<void(size_t index, const uint8_t* slot, bool ended)>& done);

}  // namespace platform
