#include "platform/services/service_state.h"


namespace platform {

const std::optional<SauceRecord>& ServiceState::openArtRecord() const {
    if (!openArtRecordRead_) {
        openArtRecord_ = openArtFile.empty() ? std::nullopt : dos.directory.mounted().sauceRecord(openArtFile);
        openArtRecordRead_ = true;
    }
    return openArtRecord_;
}

std::string ServiceState::subject() const {
    if (!openArtFile.empty()) {
        const std::optional<SauceRecord>& record = openArtRecord();
        const std::string credit = record ? SauceCredit(*record) : "";
        const std::string shown = credit.empty() ? openArtFile : openArtFile + " \u2014 " + credit;
        if (!openArtFileLfOnly) return shown;
        return shown + (dos.directory.lfEndsLines ? " (LF line ends, --lf)"
                                                  : " (LF line ends run together: --lf ends lines at LF)");
    }
    if (!searchedFolder) return "";
    return dos.directory.mounted().label();
}

}  // namespace platform
