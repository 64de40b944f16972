#include "platform/hosts/host_table.h"

#include "platform/hosts/host_factories.h"

namespace platform {

std::unique_ptr<Host> MakeHeadlessHostFor(const std::string&) { return MakeHeadlessHost(); }

const HostEntry* FindHost(std::span<const HostEntry> hosts, const std::string& name) {
    for (const HostEntry& host : hosts)
        if (name == host.name) return &host;
    return nullptr;
}

std::string HostNames(std::span<const HostEntry> hosts, const char* between) {
    std::string names;
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (i > 0) names += between ? between : i + 1 == hosts.size() ? " or " : ", ";
        names += hosts[i].name;
    }
    return names;
}

}  // namespace platform
