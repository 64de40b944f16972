// MakeWindowHost: the window host from the kit's window library, loaded at
// the first window, so that a headless run never loads SDL2 or X11.
#include "platform/hosts/window/window_library.h"

#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"
#include "packs/desktop/kit_library.h"

namespace platform {

std::unique_ptr<Host> MakeWindowHost(const std::string& program) {
    std::string why;
    const auto make = reinterpret_cast<WindowHostEntry>(KitLibraryEntry("libvanto-window.so", kWindowHostEntry, why));
    if (!make) throw WindowUnavailable(why);
    WindowHostMade made;
    make(program, made);
    if (made.host) return std::move(made.host);
    if (made.unavailable) throw WindowUnavailable(made.why);
    throw std::runtime_error(made.why);
}

}  // namespace platform
