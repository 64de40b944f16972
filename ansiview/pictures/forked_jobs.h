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

// Runs jobs 0..count-1 on `workers` forked processes that take them
// themselves, in order of their numbers, from a counter they share: a worker
// done with one job goes on with the next at once, never waiting for the
// parent. `job(index, worker, tell)` runs in worker number `worker`
// (0..workers-1; a new worker that takes the place of one that went away has
// its number); each `tell(message)` there reaches `heard(message)` in the
// parent, a worker's messages in the order it told them. `lost(index,
// worker)` runs in the parent for a job that was taken and not finished: its
// worker went away mid-job (a signal, a crash, an exception), and all it told
// has been heard; a new worker takes its place while jobs are left. `worker`
// is -1 for a job found unfinished only when every worker had gone.
//
// Returns false when no worker could be started at all. A stop signal
// recorded (under a StopSignalScope) starts no more jobs and ends the
// workers, and so does `more` when it answers false after a message is
// heard. `started` runs in the parent once the workers but the last are at
// work, before anything is heard; the last, which starts on the parent's
// core, begins after it. A worker with no job left says so and ends; it is
// waited for only after the last job is heard, so that its exit, which frees
// all it used, goes on meanwhile. No worker outlives the call.
bool RunPulledJobs(size_t count, int workers,
                   const std::function<void(size_t index, int worker, const std::function<void(uint32_t)>& tell)>& job,
                   const std::function<void(uint32_t message)>& heard,
                   const std::function<void(size_t index, int worker)>& lost,
                   const std::function<bool()>& more = nullptr, const std::function<void()>& started = nullptr);

}  // namespace platform
