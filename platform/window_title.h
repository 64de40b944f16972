// A window title in UTF-8, whatever the process's locale.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace platform {

// SDL converts a title for X11 through the C library's locale, which a
// program that never sets one has as plain ASCII: a title with an em dash
// would reach the desktop garbled, or not at all. On X11 the title
// properties are therefore written here directly, as UTF-8.
void SetWindowTitleUtf8(SDL_Window* window, const std::string& title);

}  // namespace platform
