#include "platform/services/service_state.h"

#include "packs/sauce_record.h"

namespace platform {

std::string ServiceState::subject() const {
    if (!openArtFile.empty()) {
        if (!openArtCredit) {
            const std::optional<SauceRecord> record = dos.directory.mounted().sauceRecord(openArtFile);
            openArtCredit = record ? SauceCredit(*record) : "";
        }
        return openArtCredit->empty() ? openArtFile : openArtFile + " \u2014 " + *openArtCredit;
    }
    if (!searchedFolder) return "";
    return dos.directory.mounted().label();
}

}  // namespace platform
