/* Asks a window to close, as a window manager's close button does: a
 * WM_DELETE_WINDOW message to every top-level window whose name is the one
 * given, or starts with it followed by a blank (a title that goes on to say
 * what the window shows). Exit status 0 when one was found.
 * Usage: x-close-window NAME */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

static int closeNamed(Display* display, Window window, const char* name, Atom protocols, Atom deleteWindow) {
    int found = 0;
    char* windowName = NULL;
    if (XFetchName(display, window, &windowName) && windowName) {
        const size_t length = strlen(name);
        const char after = strncmp(windowName, name, length) == 0 ? windowName[length] : 'x';
        if (after == '\0' || after == ' ') {
            XEvent event;
            memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long)deleteWindow;
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, window, False, NoEventMask, &event);
            found = 1;
        }
        XFree(windowName);
    }
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) found |= closeNamed(display, children[i], name, protocols, deleteWindow);
        if (children) XFree(children);
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s WINDOW-NAME\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const int found = closeNamed(display, DefaultRootWindow(display), argv[1], protocols, deleteWindow);
    XFlush(display);
    XCloseDisplay(display);
    return found ? 0 : 1;
}
