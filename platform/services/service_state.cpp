#include "platform/services/service_state.h"

namespace platform {

std::string ServiceState::subject() const {
    if (!openArtFile.empty()) {
        if (!openArtFileLfOnly) return openArtFile;
        return openArtFile + (dos.directory.lfEndsLines ? " (LF line ends, --lf)"
                                                        : " (LF line ends run together: --lf ends lines at LF)");
    }
    if (!searchedFolder) return "";
    return dos.directory.mounted().label();
}

}  // namespace platform
