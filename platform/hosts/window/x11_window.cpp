#include "platform/hosts/window/x11_window.h"

#include <SDL2/SDL_syswm.h>

#include <cstdint>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "platform/hosts/pure/valid_utf8.h"

namespace platform {

namespace {

// UTF-8 as Latin-1, every character beyond it a "-"; malformed bytes too.
[[maybe_unused]] std::string Latin1(const std::string& utf8) {
    std::string out;
    for (const char* at = utf8.c_str(); at < utf8.c_str() + utf8.size();) {
        const uint32_t code = NextCodePoint(at);
        out += code <= 0xFF ? static_cast<char>(code) : '-';
    }
    return out;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's handlers are the process's and take no context: what they record
// lives here. Written and read on the program's thread only (Xlib calls the
// handlers from within the call that met the error).
struct X11Trouble {
    unsigned errors = 0;  // since the last look
    bool destroyed = false;
    bool connectionLost = false;
};
X11Trouble trouble;

int recordError(Display*, XErrorEvent*) {
    ++trouble.errors;
    return 0;
}

int recordConnectionLost(Display*) {
    trouble.connectionLost = true;
    return 0;
}

// Returning makes the call that met the broken connection fail, as every
// later call on it does, instead of ending the process.
void keepRunning(Display*, void*) {}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

void RecordX11ErrorsFromTheStart() {
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetErrorHandler(recordError);
#endif
}

void CatchX11Errors(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return;
    trouble = X11Trouble{};
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(recordConnectionLost);
    XSetIOErrorExitHandler(info.info.x11.display, keepRunning, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

void DestroyWindowCatchingErrors(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    Display* display = x11Info(window, info) ? info.info.x11.display : nullptr;
    SDL_DestroyWindow(window);
    if (display) XSync(display, False);
#else
    SDL_DestroyWindow(window);
#endif
}

void NoteX11Event(const SDL_SysWMmsg& message, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (message.subsystem != SDL_SYSWM_X11 || !x11Info(window, info)) return;
    const XEvent& event = message.msg.x11.event;
    if (event.type == DestroyNotify && event.xdestroywindow.window == info.info.x11.window) trouble.destroyed = true;
#else
    (void)message;
    (void)window;
#endif
}

WindowFate X11WindowFate(SDL_Window* window, bool ask) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (trouble.connectionLost) return WindowFate::ConnectionLost;
    if (trouble.destroyed) return WindowFate::Destroyed;
    if (trouble.errors == 0 && !ask) return WindowFate::Shown;
    // An error may be the window's being gone, or any call's own failure.
    trouble.errors = 0;
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return WindowFate::Shown;
    XWindowAttributes attributes;
    const bool exists = XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0;
    if (trouble.connectionLost) return WindowFate::ConnectionLost;
    if (!exists) trouble.destroyed = true;
    return exists ? WindowFate::Shown : WindowFate::Destroyed;
#else
    (void)window;
    (void)ask;
    return WindowFate::Shown;
#endif
}

void SetWindowTitleUtf8(SDL_Window* window, const std::string& title) {
    SDL_SetWindowTitle(window, title.c_str());
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"})
        XChangeProperty(display, xwindow, XInternAtom(display, property, False), utf8, 8, PropModeReplace, bytes,
                        length);
    // The old properties are Latin-1; a dash stands in for what it lacks.
    const std::string latin1 = Latin1(title);
    const auto* latin1Bytes = reinterpret_cast<const unsigned char*>(latin1.data());
    for (const Atom property : {XA_WM_NAME, XA_WM_ICON_NAME})
        XChangeProperty(display, xwindow, property, XA_STRING, 8, PropModeReplace, latin1Bytes,
                        static_cast<int>(latin1.size()));
    XFlush(display);
#endif
}

bool WindowManagerRunning(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // An EWMH window manager names its own check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

bool ServerWindowSize(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
#else
    (void)window;
    (void)w;
    (void)h;
    return false;
#endif
}

}  // namespace platform
