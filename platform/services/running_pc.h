// The PC of the running session: its machine and the services' state, which
// every service reaches here. Inline: the viewer's per-character loop reads
// them for every character.
#pragma once

#include "platform/devices/machine.h"
#include "platform/services/service_state.h"

namespace platform {

namespace detail {
struct RunningPc {
    Machine* machine = nullptr;
    ServiceState* services = nullptr;
};
inline RunningPc runningPc;
}  // namespace detail

inline Machine& Pc() { return *detail::runningPc.machine; }
inline ServiceState& Services() { return *detail::runningPc.services; }

// Makes a machine and its services' state the running PC for the scope's
// lifetime; the one before is running again after it.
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
