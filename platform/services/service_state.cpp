#include "platform/services/service_state.h"

#include <cstdlib>

namespace platform {

std::string ServiceState::subject() const {
    if (!openArtFile.empty()) return openArtFile;
    if (!searchedFolder) return "";
    const CurrentDirectory& current = dos.directory;
    if (current.pack) return current.label;
    char* real = ::realpath(current.folder.empty() ? "." : current.folder.c_str(), nullptr);
    if (!real) return current.folder;
    const std::string folder = real;
    std::free(real);
    const size_t slash = folder.find_last_of('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return name.empty() ? folder : name;
}

}  // namespace platform
