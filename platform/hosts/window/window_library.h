// The kit's window library's one entry: the SDL2 window host, made in
// libvanto-window.so, which MakeWindowHost loads at the first window.
//
// The library takes the session's standard error (ErrorLine, NoWindowLine)
// and the stop signal's record from the program that loads it, which
// exports them (window_library.exports); everything else it holds itself.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/host.h"
#include "platform/hosts/host_factories.h"

namespace platform {

// What the entry made: the host, or why there is none (`unavailable` for a
// window that cannot be opened, otherwise a failure after that).
struct WindowHostMade {
    std::unique_ptr<Host> host;
    bool unavailable = false;
    std::string why;
};

inline constexpr const char* kWindowHostEntry = "vanto_make_window_host";
using WindowHostEntry = void (*)(const std::string& program, WindowHostMade& made);

}  // namespace platform

extern "C" void vanto_make_window_host(const std::string& program, platform::WindowHostMade& made);
