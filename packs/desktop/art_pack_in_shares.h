// A ZIP art pack listed at once with none of its members decoded, each
// member decoded later in the share of the pack that asks for it: the
// processes that show a pack's files decode only the members they show, so
// that no decoding waits for all of it before the first file is shown.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "packs/art_pack.h"
#include "packs/zip_directory.h"

namespace platform {

class ArtPackInShares {
public:
    // The pack at `path` listed with no member decoded, when it is a ZIP
    // that ArtPack::Open reads with our own reader and lists (Opened), each
    // entry it would decode a member of the listing; else nullopt, and the
    // pack is to be read whole.
    static std::optional<ArtPackInShares> List(const std::string& path);

    // The pack as listed: every member with no bytes, and what is left out
    // for reasons that need no decoding.
    const ArtPack::Result& listed() const { return listed_; }
    // The size the archive gives for the member of this name (0 when there is
    // none), which decoding it checks.
    uint64_t size(const std::string& member) const;

    // Makes `names.size()` shares: share k decodes the members named in
    // `names[k]`, and the members named by no share are dealt out among all
    // of them, so that every member is decoded once by some share.
    void deal(const std::vector<std::vector<std::string>>& names);
    // The pack with the members of `share` decoded, the others with no
    // bytes; nullopt when one of them could not be decoded (which the
    // listing has as sound): what the pack leaves out, and why, is then
    // known only from reading it whole.
    std::optional<ArtPack::Result> decode(size_t share) const;

private:
    std::string path_;
    std::vector<ZipDirectoryEntry> directory_;
    ArtPack::Result listed_;
    std::vector<size_t> memberEntries_;  // each member's entry of the directory
    std::vector<size_t> memberShares_;   // from deal()
    std::map<std::string, uint64_t> sizes_;
};

}  // namespace platform
