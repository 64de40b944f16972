// What the window host needs to know of, or do to, the X11 desktop
// directly; on other desktops these fall back to SDL's own calls.
#pragma once

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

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

// What the X server reports once the window is open is recorded instead of
// ending the process as Xlib's default handlers do (a dump of the error and
// status 1): another client may destroy the window (xdotool windowclose),
// after which the calls on it fail, and the connection may break. Installed
// once the window exists, for the process's lifetime (SDL's own handler
// would exit too).
void CatchX11Errors(SDL_Window* window);

// Xlib's error handler set to the recording one before SDL starts: SDL
// keeps the handler it finds at its start and puts it back just before it
// closes its connections, and one of them (the one SDL wakes its own
// waits through) may still hold the error of a wake-up sent to the window
// while the server destroyed it. With the default handler found there,
// that error would end a program that closed normally with status 1.
void RecordX11ErrorsFromTheStart();

// Destroys the window and waits for the server's answer while errors are
// still caught: SDL puts Xlib's default handler back before it closes the
// display, and that would end the process over a window another client
// destroyed already.
void DestroyWindowCatchingErrors(SDL_Window* window);

enum class WindowFate { Shown, Destroyed, ConnectionLost };
// What became of the window, as far as the errors and events recorded since
// the last look tell; a round trip only after an error, or when `ask`.
// Mesa's software GL crashes when it draws into a window that is gone.
WindowFate X11WindowFate(SDL_Window* window, bool ask = false);
// Records an event of the desktop's (SDL_SYSWMEVENT) that destroys the
// window, for X11WindowFate.
void NoteX11Event(const SDL_SysWMmsg& message, SDL_Window* window);

}  // namespace platform
