#include "platform/hosts/desktop/forked_jobs.h"

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

constexpr size_t kIdle = ~size_t{0};

// A worker process: it reads commands from `commands`, runs each job with
// the slot named and answers one byte on `answers` when the job is done;
// the end of `commands` ends it. Its two slots take turns, so that it goes
// on with its next job while the result of the last is taken from the other.
struct Worker {
    pid_t pid = -1;
    int commands = -1, answers = -1;  // the parent's ends
    size_t job = kIdle;
    uint8_t* slots[2] = {nullptr, nullptr};
    size_t jobSlot = 0, nextSlot = 0;
};

struct Command {
    size_t job, slot;
};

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

bool readAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void closeEnds(Worker& worker) {
    if (worker.commands >= 0) ::close(worker.commands);
    if (worker.answers >= 0) ::close(worker.answers);
    worker.commands = worker.answers = -1;
}

bool start(Worker& worker, std::vector<Worker>& all, const std::function<void(size_t, uint8_t*)>& job) {
    int commands[2], answers[2];
    if (pipe(commands) != 0) return false;
    if (pipe(answers) != 0) {
        ::close(commands[0]);
        ::close(commands[1]);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        for (int fd : {commands[0], commands[1], answers[0], answers[1]}) ::close(fd);
        return false;
    }
    if (child == 0) {
        // Only its own pipes: another worker's must see its end when the
        // parent closes it.
        for (Worker& other : all) closeEnds(other);
        ::close(commands[1]);
        ::close(answers[0]);
        // The parent's SIGTERM (stop(worker, true)) ends a worker at once,
        // whatever handler it inherited.
        std::signal(SIGTERM, SIG_DFL);
        Command command{};
        const uint8_t done = 1;
        // A job that throws must not unwind into the parent's code, which
        // this process holds a copy of (its files half made, its exit).
        try {
            while (readAll(commands[0], &command, sizeof command)) {
                job(command.job, worker.slots[command.slot & 1]);
                if (!writeAll(answers[1], &done, 1)) break;
            }
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    ::close(commands[0]);
    ::close(answers[1]);
    worker.pid = child;
    worker.commands = commands[1];
    worker.answers = answers[0];
    worker.job = kIdle;
    return true;
}

// A worker's end: closing its commands ends it, and it is waited for;
// `now` ends it mid-job. A worker with no job left is ended at once: its
// exit, which frees all it used, runs while the others work.
void release(Worker& worker, bool now) {
    if (worker.pid < 0) return;
    if (now) kill(worker.pid, SIGTERM);
    closeEnds(worker);
}

void reap(Worker& worker) {
    if (worker.pid < 0) return;
    while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
}

void stop(Worker& worker, bool now) {
    release(worker, now);
    reap(worker);
}

// Hands `worker` job `index`, in the slot its last job did not use.
bool give(Worker& worker, size_t index) {
    const Command command{index, worker.nextSlot};
    if (!writeAll(worker.commands, &command, sizeof command)) return false;
    worker.job = index;
    worker.jobSlot = worker.nextSlot;
    worker.nextSlot ^= 1;
    return true;
}

}  // namespace

bool RunForkedJobs(size_t count, int workers, size_t slotBytes,
                   const std::function<void(size_t index, uint8_t* slot)>& job,
                   const std::function<void(size_t index, const uint8_t* slot, bool ended)>& done,
                   const std::function<bool()>& more) {
    if (count == 0) return true;
    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > count) workers = static_cast<int>(count);
    const size_t mapped = 2 * slotBytes * static_cast<size_t>(workers);
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    std::vector<Worker> pool(static_cast<size_t>(workers));
    for (size_t i = 0; i < pool.size(); ++i)
        for (size_t k = 0; k < 2; ++k) pool[i].slots[k] = static_cast<uint8_t*>(memory) + slotBytes * (2 * i + k);
    bool ok = true, stopped = false;
    size_t next = 0, finished = 0;
    while (finished < count) {
        if (PendingStopSignal() != 0 || stopped) break;
        // Every idle worker gets the next job; a worker that is not there
        // (never started, or ended) is started first.
        int running = 0;
        for (Worker& worker : pool) {
            if (worker.pid < 0 && next < count && !start(worker, pool, job)) continue;
            if (worker.pid >= 0 && worker.job == kIdle && next < count) {
                if (!give(worker, next)) {
                    stop(worker, true);
                    continue;
                }
                ++next;
            }
            if (worker.job != kIdle) ++running;
        }
        if (running == 0) {
            ok = false;  // no worker could be started
            break;
        }
        std::vector<pollfd> fds;
        for (const Worker& worker : pool) fds.push_back({worker.job != kIdle ? worker.answers : -1, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;  // a signal: looked at above
        for (size_t i = 0; i < pool.size(); ++i) {
            Worker& worker = pool[i];
            if (worker.job == kIdle || fds[i].revents == 0) continue;
            uint8_t answer = 0;
            const bool ended = readAll(worker.answers, &answer, 1);
            const size_t index = worker.job;
            const uint8_t* slot = worker.slots[worker.jobSlot];
            worker.job = kIdle;
            // A worker that went away mid-job is replaced at the next round;
            // one with no job left ends while its result is taken; any
            // other has its next job before its result is taken.
            if (!ended) stop(worker, true);
            else if (next == count) release(worker, false);
            else if (!stopped && PendingStopSignal() == 0 && give(worker, next)) ++next;
            ++finished;
            done(index, slot, ended);
            if (more && !more()) stopped = true;
        }
    }
    // All are told first, so that they end side by side.
    stopped = stopped || PendingStopSignal() != 0;
    for (Worker& worker : pool) release(worker, stopped);
    for (Worker& worker : pool) reap(worker);
    munmap(memory, mapped);
    return ok;
}

}  // namespace platform
