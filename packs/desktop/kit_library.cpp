#include "packs/desktop/kit_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace platform {

namespace {

// The folder of helper libraries for this executable: ../lib/vanto-kit from
// the folder the executable itself is in (links resolved).
std::string kitLibraryFolder() {
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "lib/vanto-kit/";
    std::string path(exe, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/../lib/vanto-kit/";
}

}  // namespace

void* KitLibraryEntry(const std::string& file, const char* symbol, std::string& why) {
    const std::string path = kitLibraryFolder() + file;
    // Bound at once, so that a library that does not fit the program is
    // refused here rather than failing at its first call. dlopen keeps one
    // copy however often it is asked.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = ::dlerror();
        why = "cannot load the kit's " + file + ": " + (error ? error : path);
        return nullptr;
    }
    void* entry = ::dlsym(library, symbol);
    if (!entry) why = "the kit's " + file + " has no " + symbol;
    return entry;
}

}  // namespace platform
