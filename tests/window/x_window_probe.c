/* What a person sees of a window: its real size, its title as the desktop
 * shows it (_NET_WM_NAME, UTF-8) and, when a file is given, its picture as a
 * binary PPM. The window is the first top-level one whose title starts with
 * NAME. Prints "WIDTHxHEIGHT TITLE"; exit status 1 when there is none.
 * Usage: x-window-probe NAME [PICTURE.ppm] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char* titleOf(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == utf8)
        return (char*)data;
    if (data) XFree(data);
    return NULL;
}

static Window find(Display* display, Window window, const char* prefix, char** title) {
    char* own = titleOf(display, window);
    if (own && strncmp(own, prefix, strlen(prefix)) == 0) {
        *title = own;
        return window;
    }
    if (own) XFree(own);
    Window root, parent, *children = NULL, found = 0;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) found = find(display, children[i], prefix, title);
        if (children) XFree(children);
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: %s NAME [PICTURE.ppm]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "%s: no X display\n", argv[0]);
        return 2;
    }
    char* title = NULL;
    const Window window = find(display, DefaultRootWindow(display), argv[1], &title);
    if (!window) return 1;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    printf("%dx%d %s\n", attributes.width, attributes.height, title);
    XFree(title);
    if (argc == 3) {
        XImage* image = XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                                  AllPlanes, ZPixmap);
        FILE* out = image ? fopen(argv[2], "wb") : NULL;
        if (!out) return 2;
        fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const unsigned char rgb[3] = {(unsigned char)((pixel & image->red_mask) >> 16),
                                              (unsigned char)((pixel & image->green_mask) >> 8),
                                              (unsigned char)(pixel & image->blue_mask)};
                fwrite(rgb, 1, 3, out);
            }
        fclose(out);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return 0;
}
