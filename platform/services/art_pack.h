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
#include <memory>
#include <string>
#include <vector>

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
    };
    // Reads the regular file `path`. A path that names something else, or
    // that cannot be opened, is Refused with the system's reason. Any
    // archive but ARJ is read by the kit's pack library (libarchive), loaded
    // at the first such call.
    static Result Open(const std::string& path);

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

// Bytes as a message may show them: control bytes and the backslash as \xNN.
std::string PrintableBytes(const std::string& raw);

}  // namespace platform
