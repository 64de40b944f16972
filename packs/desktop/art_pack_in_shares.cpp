#include "packs/desktop/art_pack_in_shares.h"

#include <algorithm>
#include <map>

#include "packs/archive_bytes.h"
#include "packs/arj_archive.h"
#include "packs/zip_pack.h"

namespace platform {

namespace {

std::string lastPart(const std::string& path) {
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name.substr(name.rfind('/') + 1);
}

}  // namespace

std::optional<ArtPackInShares> ArtPackInShares::List(const std::string& path) {
    ArtPackInShares shares;
    shares.path_ = path;
    // The checks ArtPack::Open makes before it hands a ZIP to our reader,
    // and the listing that reader makes.
    const PackFile file(path);
    if (file.fd < 0) return std::nullopt;
    FileBytes whole(file.fd, file.size);
    if (StartsLikeArj(whole) || !StartsLikeZip(file.fd)) return std::nullopt;
    std::optional<std::vector<ZipDirectoryEntry>> directory = ReadZipDirectory(file.fd, file.size);
    const auto backslash = [](const ZipDirectoryEntry& e) { return e.rawName.find('\\') != std::string::npos; };
    if (!directory || !ZipMethodsDecodedHere(*directory) ||
        std::any_of(directory->begin(), directory->end(), backslash))
        return std::nullopt;
    shares.directory_ = std::move(*directory);
    // The entries a whole reading decodes are the ones it asks about.
    std::vector<size_t> decoded;
    const ArtPack::DecodeFilter asked = [&decoded](size_t index) {
        decoded.push_back(index);
        return false;
    };
    shares.listed_ = ListZipPack(file.fd, file.size, shares.directory_, &asked);
    if (shares.listed_.outcome != ArtPack::Outcome::Opened || !shares.listed_.pack) return std::nullopt;
    // Each of them one member of the listing, found by its name: else (two
    // of one name, one in a folder not listed) only a whole reading tells
    // which is kept, and what a damaged one leaves out.
    const std::vector<ArtPack::Member>& members = shares.listed_.pack->members();
    if (decoded.size() != members.size()) return std::nullopt;
    std::map<std::string, size_t> entryOf;
    for (size_t index : decoded) {
        if (index >= shares.directory_.size()) return std::nullopt;
        if (!entryOf.emplace(lastPart(shares.directory_[index].name), index).second) return std::nullopt;
    }
    for (const ArtPack::Member& member : members) {
        const auto found = entryOf.find(member.name);
        if (found == entryOf.end()) return std::nullopt;
        shares.memberEntries_.push_back(found->second);
        shares.sizes_.emplace(member.name, shares.directory_[found->second].size);
    }
    return shares;
}

uint64_t ArtPackInShares::size(const std::string& member) const {
    const auto found = sizes_.find(member);
    return found != sizes_.end() ? found->second : 0;
}

void ArtPackInShares::deal(const std::vector<std::vector<std::string>>& names) {
    std::map<std::string, size_t> shareOf;
    for (size_t k = 0; k < names.size(); ++k)
        for (const std::string& name : names[k]) shareOf.emplace(name, k);
    const std::vector<ArtPack::Member>& members = listed_.pack->members();
    memberShares_.assign(members.size(), 0);
    size_t dealt = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        const auto found = shareOf.find(members[i].name);
        memberShares_[i] = found != shareOf.end() ? found->second : names.empty() ? 0 : dealt++ % names.size();
    }
}

std::optional<ArtPack::Result> ArtPackInShares::decode(size_t share) const {
    const PackFile file(path_);
    if (file.fd < 0) return std::nullopt;
    FileBytes bytes(file.fd, file.size);
    std::vector<ArtPack::Member> members = listed_.pack->members();
    ArtPack::Result result = listed_;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i >= memberShares_.size() || memberShares_[i] != share) continue;
        // A member that does not decode is one the whole reading leaves out.
        ZipDecoded decoded = DecodeZipMember(bytes, directory_[memberEntries_[i]]);
        if (!decoded.ok()) return std::nullopt;
        result.decodedBytes += decoded.bytes.size();
        members[i].bytes = std::move(decoded.bytes);
    }
    result.pack = std::make_shared<const ArtPack>(std::move(members));
    return result;
}

}  // namespace platform
