// The PC of the running session: its machine and the services' state, which
// every service reaches here. One a thread: threads of one process run PCs
// of their own side by side. Inline, and two plain pointers (no thread-local
// initialisation to check): the viewer's per-character loop reads them for
// every character.
#pragma once

#include "platform/devices/machine.h"
#include "platform/services/service_state.h"

namespace platform {

namespace detail {
struct RunningPc {
    Machine* machine = nullptr;
    ServiceState* services = nullptr;
};
inline thread_local RunningPc runningPc;
}  // namespace detail

inline Machine& Pc() { return *detail::runningPc.machine; }
inline ServiceState& Services() { return *detail::runningPc.services; }

// Makes a machine and its services' state this thread's running PC for the
// scope's lifetime; the one before is running again after it.
class RunningPcScope {
public:
    RunningPcScope(Machine& machine, ServiceState& services) : before_(detail::runningPc) {
        detail::runningPc = {&machine, &services};
    }
    ~RunningPcScope() { detail::runningPc = before_; }
    RunningPcScope(const RunningPcScope&) = delete;
    RunningPcScope& operator=(const RunningPcScope&) = delete;

private:
    detail::RunningPc before_;
};

}  // namespace platform
