// The hosts a session shows the PC on, and how a window that cannot be
// opened is told.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/devices/host.h"

namespace platform {

// The headless host: no real time, so the machine's clock keeps a virtual
// one that moves only by delays and 10 microseconds at every input poll.
std::unique_ptr<Host> MakeHeadlessHost();
// The SDL2 window host. Throws WindowUnavailable when no window can be
// opened (no display, a display that refuses, no video driver), and other
// exceptions for the failures after that.
std::unique_ptr<Host> MakeWindowHost(const std::string& title);
// The browser page's host (only in the browser build).
std::unique_ptr<Host> MakeWebHost(const std::string& title);
// Ends the program the page's host runs at its next poll or delay, as a
// closed window does (the browser build only).
void EndWebRun();
struct WindowUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The status of a run whose window could not be opened.
constexpr int kNoWindowStatus = 3;
// The one line on standard error for a window that could not be opened.
std::string NoWindowLine(const std::string& title, const std::string& why);

}  // namespace platform
