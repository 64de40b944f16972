// A desktop program's main(): the window host, or the headless one.
#include <iostream>

#include "platform/hosts/desktop/desktop_hosts.h"
#include "platform/hosts/session.h"

namespace platform {

int RunMain(const std::string& title, std::optional<uint32_t> windowDefaultCps, const std::function<void()>& program,
            const CurrentDirectory& directory) {
    std::string error;
    auto config = ConfigFromEnvironment(title, windowDefaultCps, DesktopHosts(), error);
    if (!config) {
        std::cerr << title << ": " << error << std::endl;
        return 2;
    }
    config->directory = directory;
    Session session(std::move(*config));
    return session.run(program);
}

}  // namespace platform
