#include "platform/hosts/forked_jobs.h"

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/devices/stop_signals.h"

namespace platform {

int AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

bool RunForkedJobs(size_t count, int workers, size_t slotBytes,
                   const std::function<void(size_t index, uint8_t* slot)>& job,
                   const std::function<void(size_t index, const uint8_t* slot, bool ended)>& done) {
    if (count == 0) return true;
    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count);
    const size_t mapped = slotBytes * static_cast<size_t>(workers);
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    uint8_t* slots = static_cast<uint8_t*>(memory);
    struct Running {
        size_t index;
        int slot;
    };
    std::map<pid_t, Running> running;
    std::vector<int> freeSlots;
    for (int i = workers - 1; i >= 0; --i) freeSlots.push_back(i);
    size_t next = 0;
    while (next < count || !running.empty()) {
        if (PendingStopSignal() != 0 && next < count) {
            // Stopped: no more jobs, and those running end now.
            next = count;
            for (const auto& entry : running) kill(entry.first, SIGTERM);
        }
        while (next < count && !freeSlots.empty()) {
            const int slot = freeSlots.back();
            const pid_t child = fork();
            if (child < 0) {
                // No more processes for now: wait for one of those there are.
                if (!running.empty()) break;
                munmap(memory, mapped);
                return false;
            }
            if (child == 0) {
                job(next, slots + slotBytes * static_cast<size_t>(slot));
                _exit(0);
            }
            freeSlots.pop_back();
            running[child] = Running{next++, slot};
        }
        int status = 0;
        const pid_t ended = waitpid(-1, &status, 0);
        if (ended < 0) {
            if (errno == EINTR) continue;
            break;  // no children left to wait for
        }
        const auto found = running.find(ended);
        if (found == running.end()) continue;
        const Running finished = found->second;
        running.erase(found);
        freeSlots.push_back(finished.slot);
        done(finished.index, slots + slotBytes * static_cast<size_t>(finished.slot),
             WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    munmap(memory, mapped);
    return true;
}

}  // namespace platform
