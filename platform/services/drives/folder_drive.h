// A folder of the real file system as a drive.
#pragma once

#include <string>
#include <utility>

#include "platform/services/drives/dos_drive.h"

namespace platform {

class FolderDrive final : public DosDrive {
public:
    // `folder` "": the process's own working directory.
    explicit FolderDrive(std::string folder) : folder_(std::move(folder)) {}

    // Ordinary files and links to them; dangling links, hidden (dot) files,
    // folders and other kinds are not listed.
    std::optional<std::vector<std::string>> fileNames() const override;
    // Only a regular file opens, never blocking (a named pipe put in a
    // file's place is refused, not waited on).
    Opening open(const std::string& name) const override;
    std::optional<uint64_t> fileSize(const std::string& name) const override;
    std::optional<SauceRecord> sauceRecord(const std::string& name) const override;
    std::string pathOnDisk(const std::string& name) const override;
    // The folder's own name, as the file system resolves it.
    std::string label() const override;
    bool isPack() const override { return false; }

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace platform
