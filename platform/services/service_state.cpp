#include "platform/services/service_state.h"

namespace platform {

std::string ServiceState::subject() const {
    if (!openArtFile.empty()) return openArtFile;
    if (!searchedFolder) return "";
    return dos.directory.mounted().label();
}

}  // namespace platform
