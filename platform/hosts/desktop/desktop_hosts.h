// The hosts of a desktop program: the window (the default) and headless.
#pragma once

#include <span>

#include "platform/hosts/host_table.h"

namespace platform {

std::span<const HostEntry> DesktopHosts();

}  // namespace platform
