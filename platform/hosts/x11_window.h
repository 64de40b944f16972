// What the window host needs to know of, or do to, the X11 desktop
// directly; on other desktops these fall back to SDL's own calls.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace platform {

// SDL converts a title for X11 through the C library's locale, which a
// program that never sets one has as plain ASCII: a title with an em dash
// would reach the desktop garbled, or not at all. On X11 the title
// properties are therefore written here directly, as UTF-8.
void SetWindowTitleUtf8(SDL_Window* window, const std::string& title);

// Whether a window manager looks after the window. Without one, SDL's full
// screen only believes itself: it asks for a size that nobody grants and
// then draws for it. True on desktops other than X11.
bool WindowManagerRunning(SDL_Window* window);

// The window's size as the X server has it at this moment, which may be
// ahead of the size SDL last heard of: a GL renderer sizes its buffers by
// the server's figure when it draws. False on desktops other than X11.
bool ServerWindowSize(SDL_Window* window, int& w, int& h);

}  // namespace platform
