/*
 * Runs a thread that looks about every 20 ms at the times and flags the host's thread leaves in
 * atomics, and exits the process when the display has held that thread too long. Looks follow the
 * opening rules until opened(), and after that act only while enter() has left a start time that
 * leave() has not cleared. ended() has to come before closing(), because an overrun closing exits
 * with the stored status, which is 0 until then.
 */
#include "platform/hosts/window/display_watch.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/devices/stop_signals.h"
#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"
#include "platform/services/error_line.h"

namespace platform {

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(20);

uint64_t steadyMicros() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The time from `since` to `now`; 0 when the program's thread set `since`
// after the watch took `now`.
uint64_t elapsed(uint64_t now, uint64_t since) { return now > since ? now - since : 0; }

}  // namespace

DisplayWatch::DisplayWatch(std::string title) : title_(std::move(title)), openSince_(steadyMicros()) {
    thread_ = std::thread([this] { run(); });
}

DisplayWatch::~DisplayWatch() {
    {
        const std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    thread_.join();
}

void DisplayWatch::connecting(const std::string& where) {
    {
        const std::lock_guard<std::mutex> lock(whereMutex_);
        where_ = where;
    }
    if (connectSince_.load() == 0) connectSince_.store(steadyMicros());
    // Set after the start time: a look that found the flag with connectSince_ still 0 would count
    // from the clock's epoch and give up at once.
    connecting_.store(true);
}

void DisplayWatch::connected() { connecting_.store(false); }

void DisplayWatch::opened() { opening_.store(false); }

void DisplayWatch::enter() { callSince_.store(steadyMicros()); }

void DisplayWatch::leave() { callSince_.store(0); }

void DisplayWatch::ended(int status) { status_.store(status); }

void DisplayWatch::closing() {
    enter();
    closing_.store(true);
}

void DisplayWatch::run() {
    // The wait releases this lock while it sleeps, but look() runs with it held, so the destructor
    // can set stopping_ only between looks.
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopped_.wait_for(lock, kLookInterval, [this] { return stopping_; })) look(steadyMicros());
}

void DisplayWatch::look(uint64_t now) {
    const int signal = PendingStopSignal();
    if (opening_.load()) {
        if (signal) ::_exit(128 + signal);
        std::string why;
        if (connecting_.load() && elapsed(now, connectSince_.load()) >= kConnectMicros) {
            const std::lock_guard<std::mutex> lock(whereMutex_);
            why = where_ + " does not answer (nothing within " + std::to_string(kConnectMicros / 1000000) + " s)";
        } else if (elapsed(now, openSince_) >= kOpenMicros) {
            why = "the display does not answer (no window within " + std::to_string(kOpenMicros / 1000000) + " s)";
        }
        if (why.empty()) return;
        ErrorLine(NoWindowLine(title_, why));
        ::_exit(kNoWindowStatus);
    }
    const uint64_t since = callSince_.load();
    if (!since) {
        signalSeen_ = 0;
        return;
    }
    if (closing_.load()) {
        if (elapsed(now, since) >= kClosingMicros) ::_exit(status_.load());
        return;
    }
    if (!signal) return;
    if (!signalSeen_) signalSeen_ = now;
    // Counts from the later of the two times, so a new call gets the full limit: with the signal
    // seen at 1,200,000 and the call entered at 1,250,000, the exit comes at the first look from
    // 1,550,000 on.
    if (elapsed(now, std::max(since, signalSeen_)) >= kStuckMicros) ::_exit(128 + signal);
}

}  // namespace platform
