#include "platform/services/art_pack_in_shares.h"

#include <algorithm>
#include <map>

#include "platform/services/archive_bytes.h"
#include "platform/services/arj_archive.h"
#include "platform/services/zip_directory.h"
#include "platform/services/zip_pack.h"

namespace platform {

namespace {

std::string lastPart(const std::string& path) {
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name.substr(name.rfind('/') + 1);
}

bool sameListing(const ArtPack::Result& a, const ArtPack::Result& b) {
    if (a.outcome != ArtPack::Outcome::Opened || b.outcome != ArtPack::Outcome::Opened || !a.pack || !b.pack)
        return false;
    if (a.leftOut.size() != b.leftOut.size() || a.pack->members().size() != b.pack->members().size()) return false;
    for (size_t i = 0; i < a.leftOut.size(); ++i)
        if (a.leftOut[i].name != b.leftOut[i].name || a.leftOut[i].reason != b.leftOut[i].reason) return false;
    for (size_t i = 0; i < a.pack->members().size(); ++i)
        if (a.pack->members()[i].name != b.pack->members()[i].name) return false;
    return true;
}

}  // namespace

std::optional<ArtPackInShares> ArtPackInShares::List(const std::string& path) {
    // The checks ArtPack::Open makes before it hands a ZIP to our reader.
    std::optional<std::vector<ZipDirectoryEntry>> directory;
    {
        const PackFile file(path);
        if (file.fd < 0) return std::nullopt;
        FileBytes whole(file.fd, file.size);
        if (StartsLikeArj(whole) || !StartsLikeZip(file.fd)) return std::nullopt;
        directory = ReadZipDirectory(file.fd, file.size);
        const auto backslash = [](const ZipDirectoryEntry& e) { return e.rawName.find('\\') != std::string::npos; };
        if (!directory || !ZipMethodsDecodedHere(*directory) ||
            std::any_of(directory->begin(), directory->end(), backslash))
            return std::nullopt;
    }
    ArtPackInShares shares;
    shares.path_ = path;
    shares.listed_ = ArtPack::Open(path, [](size_t) { return false; });
    if (shares.listed_.outcome != ArtPack::Outcome::Opened || !shares.listed_.pack) return std::nullopt;
    for (const ZipDirectoryEntry& entry : *directory) {
        shares.entryNames_.push_back(lastPart(entry.name));
        shares.entrySizes_.push_back(entry.size);
    }
    return shares;
}

uint64_t ArtPackInShares::size(const std::string& member) const {
    for (size_t i = 0; i < entryNames_.size(); ++i)
        if (entryNames_[i] == member) return entrySizes_[i];
    return 0;
}

void ArtPackInShares::deal(const std::vector<std::vector<std::string>>& names) {
    std::map<std::string, size_t> shareOf;
    for (size_t k = 0; k < names.size(); ++k)
        for (const std::string& name : names[k]) shareOf.emplace(name, k);
    entryShares_.assign(entryNames_.size(), 0);
    size_t dealt = 0;
    for (size_t i = 0; i < entryNames_.size(); ++i) {
        const auto found = shareOf.find(entryNames_[i]);
        entryShares_[i] = found != shareOf.end() ? found->second : names.empty() ? 0 : dealt++ % names.size();
    }
}

std::optional<ArtPack::Result> ArtPackInShares::decode(size_t share) const {
    ArtPack::Result result = ArtPack::Open(path_, [this, share](size_t index) {
        return index < entryShares_.size() && entryShares_[index] == share;
    });
    // As the shares of a pack decoded on threads are joined: a share that
    // lists what the listing lists found every member it decoded sound.
    if (!sameListing(result, listed_)) return std::nullopt;
    return result;
}

}  // namespace platform
