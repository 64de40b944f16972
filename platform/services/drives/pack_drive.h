// An art pack as a drive, read-only: its files are the pack's listed
// members, read from memory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "packs/art_pack.h"
#include "platform/services/drives/dos_drive.h"

namespace platform {

class PackDrive final : public DosDrive {
public:
    // `label`: the pack's file name, as the window's title shows it.
    PackDrive(std::shared_ptr<const ArtPack> pack, std::string label);

    // Every member but the hidden (dot) ones.
    std::optional<std::vector<std::string>> fileNames() const override;
    // A member by its name (letter case aside, as ArtPack::find has it); a
    // pack has no folders, so a name with one is a path not found. The file
    // keeps the pack alive.
    Opening open(const std::string& name) const override;
    std::optional<uint64_t> fileSize(const std::string& name) const override;
    std::optional<SauceRecord> sauceRecord(const std::string& name) const override;
    std::string pathOnDisk(const std::string& name) const override { return name; }
    std::string label() const override { return label_; }
    bool isPack() const override { return true; }

    const std::shared_ptr<const ArtPack>& pack() const { return pack_; }

private:
    // The member of that name, found by its exact name at once (a name the
    // listing gave), else as ArtPack::find finds it.
    const ArtPack::Member* find(const std::string& name) const;

    std::shared_ptr<const ArtPack> pack_;
    std::string label_;
    std::unordered_map<std::string_view, const ArtPack::Member*> byName_;
};

}  // namespace platform
