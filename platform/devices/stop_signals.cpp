#include "platform/devices/stop_signals.h"

#include <csignal>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void recordStopSignal(int signal) {
    // The first one counts: a second Ctrl+C does not change the status.
    if (detail::pendingStopSignal == 0) detail::pendingStopSignal = signal;
}

}  // namespace

StopSignalScope::StopSignalScope() {
    detail::pendingStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_[3]);
}

StopSignalScope::~StopSignalScope() {
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    sigaction(SIGPIPE, &previous_[3], nullptr);
    detail::pendingStopSignal = 0;
}

}  // namespace platform
