#include "platform/services/drives/pack_drive.h"

#include <algorithm>

namespace platform {

namespace {

class PackFile final : public DriveFile {
public:
    PackFile(std::shared_ptr<const ArtPack> pack, const std::string& bytes) : pack_(std::move(pack)), bytes_(bytes) {}

    Read read(uint8_t* into, size_t most) override {
        const size_t take = std::min(most, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, take, into);
        at_ += take;
        return {take, 0};
    }

private:
    std::shared_ptr<const ArtPack> pack_;  // holds `bytes_`
    const std::string& bytes_;
    size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::string>> PackDrive::fileNames() const {
    std::vector<std::string> names;
    for (const ArtPack::Member& member : pack_->members())
        if (member.name[0] != '.') names.push_back(member.name);
    return names;
}

DosDrive::Opening PackDrive::open(const std::string& name) const {
    const ArtPack::Member* member = pack_->find(name);
    if (!member) return {nullptr, name.find('/') != std::string::npos ? 3 : 2};
    return {std::make_unique<PackFile>(pack_, member->bytes), 0};
}

std::optional<uint64_t> PackDrive::fileSize(const std::string& name) const {
    const ArtPack::Member* member = pack_->find(name);
    if (!member) return std::nullopt;
    return member->bytes.size();
}

}  // namespace platform
