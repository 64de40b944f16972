// An art pack: an archive (ZIP, LHA, RAR, 7z, tar, ...) opened read-only as
// the PC's current directory.
//
// Its files are the ordinary members of its top folder or, when the archive
// holds exactly one folder at the top and nothing else, that folder's. Every
// such member is decoded into memory once, when the pack is opened, so that
// nothing is ever unpacked to disk and a damaged member is known before the
// program starts. Member names are outside input: they are only ever looked
// up in the pack, never handed to the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "packs/text/escaped.h"

namespace platform {

class ArtPack {
public:
    // Bounds that keep a hostile archive from taking the machine: art packs
    // hold a few hundred kilobytes. Past any of them the pack is refused.
    static constexpr size_t kMaxMembers = 10000;                // entries of every kind
    static constexpr size_t kMaxMemberBytes = size_t{64} << 20;  // one decoded member
    static constexpr size_t kMaxTotalBytes = size_t{128} << 20;  // all kept members

    struct Member {
        std::string name;  // the last part of its path, as the archive has it
        std::string bytes;
    };
    // A member that is not listed, and why (a reason for the person).
    struct LeftOut {
        std::string name;
        std::string reason;
    };

    enum class Outcome {
        Opened,      // `pack` is set; `leftOut` names what was not taken
        NotArchive,  // no archive format recognised it: a plain file
        Refused,     // recognised but corrupt, unreadable or over a bound: `error` says why
        NoReader,    // the kit's pack library could not be loaded: `error` says why
    };
    struct Result {
        Outcome outcome = Outcome::NotArchive;
        std::shared_ptr<const ArtPack> pack;
        std::vector<LeftOut> leftOut;
        std::string error;
        // What was decoded of every member taken, listed or not (for the bound).
        uint64_t decodedBytes = 0;
    };
    // Whether the data of the archive's entry `index` (from 0, in the
    // archive's order, folders counted) is to be decoded.
    using DecodeFilter = std::function<bool(size_t index)>;
    // Reads the regular file `path`. A path that names something else, or
    // that cannot be opened, is Refused with the system's reason. ARJ, and
    // ZIP of the methods our decoders have, are read by our own readers; any
    // other archive by the kit's pack library (libarchive), loaded at the
    // first such call. With `decodes`, a member it does not name is listed
    // all the same, with no bytes and unchecked: whether it could be decoded
    // is not known (a hard link takes what its target has; an ARJ pack, and
    // any the page opens, is decoded whole).
    static Result Open(const std::string& path, const DecodeFilter& decodes = nullptr);

    ArtPack() = default;
    explicit ArtPack(std::vector<Member> members) : members_(std::move(members)) {}

    // Listed members, in the archive's order.
    const std::vector<Member>& members() const { return members_; }
    // The member of exactly this name, else one whose name differs only in
    // letter case (as DOS would find it), else null.
    const Member* find(const std::string& name) const;

private:
    friend class ArtPackListing;      // fill the members
    friend struct ArchivePackReader;
    friend struct ArtPackTransfer;    // the page's pack reader's answer
    std::vector<Member> members_;
};

}  // namespace platform
