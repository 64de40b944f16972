#include "platform/devices/stop_signals.h"

#include <csignal>
#include <mutex>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void recordStopSignal(int signal) {
    // The first one counts: a second Ctrl+C does not change the status.
    if (detail::pendingStopSignal == 0) detail::pendingStopSignal = signal;
}

// Scopes open at once in the process (threads running PCs side by side, a
// session inside a sheet's scope): only the outermost installs the handlers
// and puts the previous ones back, so that a signal recorded while any is
// open stays recorded until the last ends.
std::mutex scopesLock;
int openScopes = 0;
struct sigaction previousActions[4];  // SIGINT, SIGTERM, SIGHUP, SIGPIPE

}  // namespace

StopSignalScope::StopSignalScope() {
    const std::lock_guard<std::mutex> lock(scopesLock);
    if (openScopes++ > 0) return;
    detail::pendingStopSignal = 0;
    struct sigaction action {};
    action.sa_handler = recordStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &previousActions[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousActions[3]);
}

StopSignalScope::~StopSignalScope() {
    const std::lock_guard<std::mutex> lock(scopesLock);
    if (--openScopes > 0) return;
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &previousActions[i], nullptr);
    sigaction(SIGPIPE, &previousActions[3], nullptr);
    detail::pendingStopSignal = 0;
}

}  // namespace platform
