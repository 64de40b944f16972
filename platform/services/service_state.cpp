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
        return credit.empty() ? openArtFile : openArtFile + " \u2014 " + credit;
    }
    if (!searchedFolder) return "";
    return dos.directory.mounted().label();
}

}  // namespace platform
