#include "platform/hosts/desktop/desktop_hosts.h"

#include "platform/hosts/host_factories.h"

namespace platform {

namespace {

constexpr HostEntry kDesktopHosts[] = {
    {"window", HostKind::Window, MakeWindowHost},
    kHeadlessHostEntry,
};

}  // namespace

std::span<const HostEntry> DesktopHosts() { return kDesktopHosts; }

}  // namespace platform
