// The hosts a build can show the PC on, named once: a table of each host's
// name (the value VANTO_HOST takes) and its maker, the default first. The
// environment's reading, the help and the error lines are made from it.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/devices/host.h"

namespace platform {

enum class HostKind { Window, Headless, Web };

struct HostEntry {
    const char* name;
    HostKind kind;
    std::unique_ptr<Host> (*make)(const std::string& title);
};

std::unique_ptr<Host> MakeHeadlessHostFor(const std::string& title);
// The headless host, in every build's table.
inline constexpr HostEntry kHeadlessHostEntry{"headless", HostKind::Headless, MakeHeadlessHostFor};

// The entry of that name, or null.
const HostEntry* FindHost(std::span<const HostEntry> hosts, const std::string& name);
// The names joined by `between` ("window|headless"), or as a sentence's list
// with no `between` ("window or headless", "a, b or c").
std::string HostNames(std::span<const HostEntry> hosts, const char* between = nullptr);

}  // namespace platform
