/*
 * Listing walks the pack's members, while opening, sizing and reading a SAUCE record all resolve
 * the name through one shared lookup. An opened file copies bytes out of the member itself and
 * keeps its own position. It shares ownership of the pack, so it can outlive the drive.
 */
#include "platform/services/drives/pack_drive.h"

#include <algorithm>

namespace platform {

namespace {

class PackFile final : public DriveFile {
public:
    PackFile(std::shared_ptr<const ArtPack> pack, const std::string& bytes) : pack_(std::move(pack)), bytes_(bytes) {}

    Read read(uint8_t* into, size_t most) override {
        // at_ never passes the size, so the subtraction cannot wrap: 10 bytes read 8 at a time
        // give 8, 2, then 0.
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

PackDrive::PackDrive(std::shared_ptr<const ArtPack> pack, std::string label)
    : pack_(std::move(pack)), label_(std::move(label)) {
    byName_.reserve(pack_->members().size());
    // Keys and values refer into the pack's members, so they hold only while pack_ does; of equal
    // names the first stays.
    for (const ArtPack::Member& member : pack_->members()) byName_.emplace(member.name, &member);
}

const ArtPack::Member* PackDrive::find(const std::string& name) const {
    const auto found = byName_.find(name);
    return found != byName_.end() ? found->second : pack_->find(name);
}

std::optional<std::vector<std::string>> PackDrive::fileNames() const {
    std::vector<std::string> names;
    for (const ArtPack::Member& member : pack_->members())
        if (member.name[0] != '.') names.push_back(member.name);
    return names;
}

DosDrive::Opening PackDrive::open(const std::string& name) const {
    const ArtPack::Member* member = find(name);
    // Reached only when the lookup fails: "A/B" gives 3, "B" gives 2.
    if (!member) return {nullptr, name.find('/') != std::string::npos ? 3 : 2};
    return {std::make_unique<PackFile>(pack_, member->bytes), 0};
}

std::optional<uint64_t> PackDrive::fileSize(const std::string& name) const {
    const ArtPack::Member* member = find(name);
    if (!member) return std::nullopt;
    return member->bytes.size();
}

std::optional<SauceRecord> PackDrive::sauceRecord(const std::string& name) const {
    const ArtPack::Member* member = find(name);
    if (!member) return std::nullopt;
    return ReadSauceRecord(SauceTailOf(member->bytes));
}

}  // namespace platform
