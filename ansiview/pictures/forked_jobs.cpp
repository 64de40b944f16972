#include "ansiview/pictures/forked_jobs.h"

#include <linux/futex.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <new>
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

namespace {

bool writeAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What the workers of RunPulledJobs share with each other and the parent,
// before each worker's job and each job's end: the next job to take, and
// whether the workers are to stop, and how many of the first workers may
// begin.
struct PulledJobs {
    std::atomic<uint64_t> next{0};
    std::atomic<uint32_t> stop{0};
    std::atomic<uint32_t> begun{0};
};

// A worker's last message, with no job left: it ends.
constexpr uint32_t kNoJobLeft = ~uint32_t{0};

struct Puller {
    pid_t pid = -1;
    int answers = -1;  // the parent's end
    bool ending = false;  // it has said it ends
    std::vector<uint8_t> told;  // a message not yet whole
};

}  // namespace

bool RunPulledJobs(size_t count, int workers,
                   const std::function<void(size_t index, int worker, const std::function<void(uint32_t)>& tell)>& job,
                   const std::function<void(uint32_t message)>& heard,
                   const std::function<void(size_t index, int worker)>& lost, const std::function<bool()>& more,
                   const std::function<void()>& started) {
    if (count == 0) return true;
    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count);
    // The counter, each worker's job (count when it has none), each job's
    // end: 1 once finished, or once given up here.
    const size_t mapped = sizeof(PulledJobs) + sizeof(std::atomic<uint64_t>) * static_cast<size_t>(workers) +
                          sizeof(std::atomic<uint8_t>) * count;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    auto* shared = new (memory) PulledJobs;
    auto* current = reinterpret_cast<std::atomic<uint64_t>*>(shared + 1);
    auto* finished = reinterpret_cast<std::atomic<uint8_t>*>(current + workers);
    for (int w = 0; w < workers; ++w) new (&current[w]) std::atomic<uint64_t>(count);
    for (size_t i = 0; i < count; ++i) new (&finished[i]) std::atomic<uint8_t>(0);
    std::vector<Puller> pool(static_cast<size_t>(workers));

    const pid_t parent = getpid();
    // Where the first workers start: each on a core of its own, the last
    // worker on the parent's.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::vector<cpu_set_t> placement;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        std::vector<int> cores;
        const int here = sched_getcpu();
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &allowed) && cpu != here) cores.push_back(cpu);
        if (here >= 0 && CPU_ISSET(here, &allowed)) cores.push_back(here);
        for (size_t w = 0; w < pool.size() && !cores.empty(); ++w) {
            const int core = static_cast<size_t>(workers) <= cores.size()
                                 ? cores[cores.size() - static_cast<size_t>(workers) + w]
                                 : cores[w % cores.size()];
            placement.emplace_back();
            CPU_ZERO(&placement.back());
            CPU_SET(core, &placement.back());
        }
    }
    auto startWorker = [&](size_t w) {
        int answers[2];
        if (pipe(answers) != 0) return false;
        // Before the fork: the worker may take its first job at once.
        current[w].store(count);
        const pid_t child = fork();
        if (child < 0) {
            ::close(answers[0]);
            ::close(answers[1]);
            return false;
        }
        if (child == 0) {
            // Only its own end: the parent sees a worker's end as the end of
            // its pipe.
            for (Puller& other : pool)
                if (other.answers >= 0) ::close(other.answers);
            ::close(answers[0]);
            std::signal(SIGTERM, SIG_DFL);
            // A worker may wait for the parent (for a slot of its own to be
            // taken): it ends with the parent, whatever ends that.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            // A first worker starts on a core of its own, the last on the
            // parent's, once the parent's own start is made: woken together,
            // or left to where the forks put them, two often share a core
            // for a time slice or more. It is free to move after its first
            // job.
            bool placed = w < placement.size() && sched_setaffinity(0, sizeof placement[w], &placement[w]) == 0;
            for (uint32_t begun; (begun = shared->begun.load(std::memory_order_acquire)) <= w &&
                                 PendingStopSignal() == 0;)
                syscall(SYS_futex, reinterpret_cast<uint32_t*>(&shared->begun), FUTEX_WAIT, begun, nullptr, nullptr, 0);
            const int out = answers[1];
            const std::function<void(uint32_t)> tell = [out](uint32_t message) {
                if (!writeAll(out, &message, sizeof message)) _exit(1);
            };
            // A job that throws must not unwind into the parent's code, which
            // this process holds a copy of (its files half made, its exit).
            try {
                while (PendingStopSignal() == 0 && shared->stop.load(std::memory_order_relaxed) == 0) {
                    const uint64_t index = shared->next.fetch_add(1);
                    if (index >= count) break;
                    current[w].store(index);
                    job(index, static_cast<int>(w), tell);
                    if (placed) placed = sched_setaffinity(0, sizeof allowed, &allowed) != 0;
                    finished[index].store(1);
                    current[w].store(count);
                }
                if (PendingStopSignal() == 0 && shared->stop.load() == 0) tell(kNoJobLeft);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        ::close(answers[1]);
        pool[w].pid = child;
        pool[w].answers = answers[0];
        pool[w].told.clear();
        pool[w].ending = false;
        return true;
    };
    auto reap = [](Puller& worker) {
        while (worker.pid >= 0 && waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
    };
    // A worker that has said it ends is waited for only once every job is
    // heard: its exit, which frees all it used, goes on meanwhile.
    auto endWorker = [&](Puller& worker) {
        if (worker.answers >= 0) ::close(worker.answers);
        worker.answers = -1;
        if (!worker.ending) reap(worker);
    };

    // All but the last may begin at once.
    shared->begun.store(static_cast<uint32_t>(pool.size() - 1));
    bool someStarted = false;
    for (size_t w = 0; w < pool.size(); ++w) someStarted = startWorker(w) || someStarted;
    if (!someStarted) {
        munmap(memory, mapped);
        return false;
    }
    if (started) started();
    shared->begun.store(static_cast<uint32_t>(pool.size()), std::memory_order_release);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&shared->begun), FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
    bool stopped = false;
    auto jobsLeft = [&] { return shared->next.load() < count; };
    for (;;) {
        if (PendingStopSignal() != 0) stopped = true;
        if (stopped) break;
        std::vector<pollfd> fds;
        for (const Puller& worker : pool) fds.push_back({worker.answers, POLLIN, 0});
        bool any = false;
        for (const pollfd& fd : fds) any = any || fd.fd >= 0;
        if (!any) break;
        if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: looked at above
        for (size_t w = 0; w < pool.size() && !stopped; ++w) {
            Puller& worker = pool[w];
            if (worker.answers < 0 || fds[w].revents == 0) continue;
            uint8_t bytes[4096];
            const ssize_t n = ::read(worker.answers, bytes, sizeof bytes);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                worker.told.insert(worker.told.end(), bytes, bytes + n);
                size_t used = 0;
                for (; used + sizeof(uint32_t) <= worker.told.size() && !stopped; used += sizeof(uint32_t)) {
                    uint32_t message = 0;
                    std::memcpy(&message, &worker.told[used], sizeof message);
                    if (message == kNoJobLeft) {
                        worker.ending = true;
                        continue;
                    }
                    heard(message);
                    if (more && !more()) stopped = true;
                }
                worker.told.erase(worker.told.begin(), worker.told.begin() + static_cast<std::ptrdiff_t>(used));
                if (worker.ending) endWorker(worker);
                continue;
            }
            // The worker's end: a job it had taken and not finished is
            // lost, and a new worker goes on with the jobs left.
            endWorker(worker);
            const uint64_t index = current[w].load();
            if (index < count && finished[index].load() == 0) {
                finished[index].store(1);
                lost(index, static_cast<int>(w));
                if (more && !more()) stopped = true;
            }
            if (!stopped && PendingStopSignal() == 0 && jobsLeft()) startWorker(w);
        }
    }
    stopped = stopped || PendingStopSignal() != 0;
    if (stopped) {
        shared->stop.store(1);
        for (Puller& worker : pool)
            if (worker.pid >= 0) kill(worker.pid, SIGTERM);
    }
    for (Puller& worker : pool) endWorker(worker);
    // Jobs taken by a worker that went away before it said which, or left
    // when no new worker could be started.
    if (!stopped)
        for (size_t i = 0; i < count && !stopped; ++i)
            if (finished[i].load() == 0) {
                finished[i].store(1);
                lost(i, -1);
                if (more && !more()) stopped = true;
            }
    for (Puller& worker : pool) reap(worker);
    munmap(memory, mapped);
    return true;
}

}  // namespace platform
