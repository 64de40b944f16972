// The kit's own helper libraries, which hold what pulls in large libraries
// of the system: the window (SDL2, X11) and the pack reader (libarchive).
// A program loads one only when it first needs it, so that a start that
// shows no window and opens no pack loads neither.
#pragma once

#include <string>

namespace platform {

// The entry `symbol` of the helper library `file` (libvanto-window.so),
// found in lib/vanto-kit/ beside the executable's folder (bin/), installed
// or in the build tree alike. The library is loaded at the first call and
// kept for the process's lifetime. Null, and `why` in a few words, when it
// cannot be loaded or lacks the entry.
void* KitLibraryEntry(const std::string& file, const char* symbol, std::string& why);

}  // namespace platform
