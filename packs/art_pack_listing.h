// The rules every art pack reader shares, whatever the archive's format: which
// member paths may be taken, which folder is listed, the bounds, and which of
// two members of one name is kept.
//
// A reader hands over each entry in the archive's order, decodes the bytes
// of those the listing wants, keeps them or leaves them out with a reason,
// and takes the outcome at the end. Once the listing has refused the pack
// the reader stops and calls finish().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packs/art_pack.h"

namespace platform {

// A member's path cut into its folders and name. Both slashes separate
// (archives made on DOS use the backslash); empty and "." parts fall away.
struct MemberPath {
    std::vector<std::string> parts;
    const char* unsafe = nullptr;  // why the path may not be taken
};
MemberPath SplitMemberPath(const std::string& path);

class ArtPackListing {
public:
    // An entry that is not a folder, one or two folders deep, with a safe
    // path: a file to decode, or something the reader leaves out (a link,
    // a special file) with its reason.
    struct Wanted {
        std::vector<std::string> folders;
        std::string name;   // the last part of its path
        // The whole path, as admit() was given it (valid while that string
        // is): made printable only for a message, which few members need.
        std::string_view path;
    };

    // Counts the entry and notes its path (`path` as the archive has it,
    // either slash separating). An unsafe path is left out here. Null when
    // the entry is a folder or lies deeper, or when the pack is refused (past
    // the member bound).
    std::optional<Wanted> admit(const std::string& path, bool folder);
    // Whether `bytes` decoded bytes of `member` stay within the bounds; when
    // not, the pack is refused.
    bool fits(const Wanted& member, uint64_t bytes);
    void leaveOut(const Wanted& member, std::string reason);
    void keep(Wanted member, std::string bytes);
    // Refuses the pack with `why` (a damaged archive, say).
    void refuse(std::string why);

    bool refused() const { return !refusal_.empty(); }
    size_t entries() const { return entries_; }
    // The pack, or the refusal.
    ArtPack::Result finish();

private:
    struct Candidate {
        std::vector<std::string> folders;
        ArtPack::Member member;
    };
    // A left-out member with the folders it lies in; an unsafe path is
    // reported wherever it lies.
    struct Missing {
        std::vector<std::string> folders;
        ArtPack::LeftOut what;
        bool anywhere = false;
    };
    std::vector<Candidate> candidates_;  // files one or two folders deep
    std::vector<Missing> missing_;
    std::optional<std::string> topName_;  // the first part of the first path
    bool topNamesDiffer_ = false;         // some path starts with another
    bool topHasNonFolder_ = false;    // something at the top that is not a folder
    size_t entries_ = 0;
    uint64_t kept_ = 0;
    std::string refusal_;
};

// A pack opened with nothing listed and members left out is refused: there
// is nothing of it to show, and the refusal says why in one line.
void RefuseWhenEveryMemberIsLeftOut(ArtPack::Result& result);

}  // namespace platform
