// SIGINT, SIGTERM and SIGHUP as an orderly end of the running program.
//
// The handler only records the signal; the machine looks at the record at
// every input poll and delay and ends the program there, as a closed window
// does, with status 128 + the signal's number. Whatever step the program is
// in (a section of APPLY.TXT being written) is finished first. SIGPIPE is
// ignored meanwhile, so that a standard error nobody reads any more cannot
// kill a program.
#pragma once

#include <csignal>

namespace platform {

// Installs the handlers for its lifetime and puts the previous ones back
// after; a signal recorded and not yet acted on is forgotten at either end.
// Scopes open at once (on several threads, or one inside another) share the
// outermost's: the handlers and the record are the process's.
class StopSignalScope {
public:
    StopSignalScope();
    ~StopSignalScope();
    StopSignalScope(const StopSignalScope&) = delete;
    StopSignalScope& operator=(const StopSignalScope&) = delete;
};

namespace detail {
// The signal recorded by the handler, 0 when none. Read on the machine's hot
// path, hence inline.
inline volatile int pendingStopSignal = 0;
}  // namespace detail

inline int PendingStopSignal() { return detail::pendingStopSignal; }
// The exit status for the recorded signal, 0 when none.
inline int StopSignalStatus() { return detail::pendingStopSignal ? 128 + detail::pendingStopSignal : 0; }

}  // namespace platform
