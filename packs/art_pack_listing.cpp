/*
 * Decides, entry by entry, what of an archive becomes an art pack. admit() checks each path and
 * gathers facts about the top level; what the reader then decodes passes through fits() and
 * keep(), or leaveOut(), into lists that stay provisional. Which folder is listed is known only
 * after the last entry, so finish() does the filtering. A refusal, once set, stands: admit() turns
 * later entries away and finish() returns it in place of a pack.
 */
#include "packs/art_pack_listing.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace platform {

namespace {

std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

}  // namespace

MemberPath SplitMemberPath(const std::string& path) {
    MemberPath result;
    // A drive letter alone makes the path absolute here, so "C:x" is turned down as "C:\x" is.
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (path.empty()) result.unsafe = "it has no name";
    else if (path[0] == '/' || path[0] == '\\' || drive) result.unsafe = "its path is absolute";
    // Each part taken whole from between its separators: a pack of
    // thousands of members has every name split.
    const std::string_view whole(path);
    // ".." is never resolved, even where it would stay inside: "a/../b" is unsafe. The first
    // reason found is the one kept. "./a//b/" gives the parts "a" and "b".
    const auto finish = [&](std::string_view part) {
        if (part == "..") {
            if (!result.unsafe) result.unsafe = "its path leads out of the archive";
        } else if (!part.empty() && part != ".") {
            result.parts.emplace_back(part);
        }
    };
    size_t start = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(whole[i]);
        if (c == '/' || c == '\\') {
            finish(whole.substr(start, i - start));
            start = i + 1;
        } else if ((c < 0x20 || c == 0x7F) && !result.unsafe) {
            result.unsafe = "its name holds control characters";
        }
    }
    // The last part has no separator after it, so the loop leaves it over.
    finish(whole.substr(start));
    // A path such as "./" has characters but no parts. Marking it unsafe is what lets admit() take
    // parts[0] unasked.
    if (result.parts.empty() && !result.unsafe) result.unsafe = "it has no name";
    return result;
}

std::optional<ArtPackListing::Wanted> ArtPackListing::admit(const std::string& path, bool folder) {
    if (refused()) return std::nullopt;
    // Folders and unsafe paths count towards the bound too, as this comes before either is turned
    // away.
    if (++entries_ > ArtPack::kMaxMembers) {
        refuse("holds more than " + std::to_string(ArtPack::kMaxMembers) + " members, more than an art pack may");
        return std::nullopt;
    }
    MemberPath memberPath = SplitMemberPath(path);
    if (memberPath.unsafe) {
        if (!folder) missing_.push_back({{}, {PrintableBytes(path), memberPath.unsafe}, true});
        return std::nullopt;
    }
    auto& parts = memberPath.parts;
    // Noted before folders and deeper entries are dropped, since these too tell whether the top
    // holds one folder alone.
    if (!topName_) topName_ = parts[0];
    else if (parts[0] != *topName_) topNamesDiffer_ = true;
    if (folder) return std::nullopt;
    if (parts.size() == 1) topHasNonFolder_ = true;
    if (parts.size() > 2) return std::nullopt;
    Wanted wanted;
    wanted.name = std::move(parts.back());
    parts.pop_back();
    wanted.folders = std::move(parts);
    wanted.path = path;
    return wanted;
}

// Asks only; the total grows in keep(). So a reader calls this before each keep(), which checks
// nothing itself. A size equal to a bound still fits.
bool ArtPackListing::fits(const Wanted& member, uint64_t bytes) {
    if (bytes > ArtPack::kMaxMemberBytes)
        refuse("member " + PrintableBytes(member.path) + " is larger than " + megabytes(ArtPack::kMaxMemberBytes) +
               ", more than an art pack may hold");
    else if (kept_ + bytes > ArtPack::kMaxTotalBytes)
        refuse("its members hold more than " + megabytes(ArtPack::kMaxTotalBytes) + ", more than an art pack may");
    return !refused();
}

void ArtPackListing::leaveOut(const Wanted& member, std::string reason) {
    missing_.push_back({member.folders, {PrintableBytes(member.path), std::move(reason)}});
}

// Files of a folder that finish() may not list count towards the total as well.
void ArtPackListing::keep(Wanted member, std::string bytes) {
    kept_ += bytes.size();
    candidates_.push_back({std::move(member.folders), {std::move(member.name), std::move(bytes)}});
}

void ArtPackListing::refuse(std::string why) {
    // The first reason wins; a later one does not replace it.
    if (!refused()) refusal_ = std::move(why);
}

ArtPack::Result ArtPackListing::finish() {
    ArtPack::Result result;
    if (refused()) {
        result.outcome = ArtPack::Outcome::Refused;
        result.error = refusal_;
        return result;
    }
    // The top folder, or the one folder that is all there is at the top.
    std::vector<std::string> listed;
    // With "art/a" and "art/b" the folder "art" is listed. Add a file "readme" at the top, or a
    // path "music/c", and `listed` stays empty, which stands for the top level itself.
    if (topName_ && !topNamesDiffer_ && !topHasNonFolder_) listed.push_back(*topName_);
    result.outcome = ArtPack::Outcome::Opened;
    for (const Missing& m : missing_)
        if (m.anywhere || m.folders == listed) result.leftOut.push_back(m.what);
    auto pack = std::make_shared<ArtPack>();
    // The names of the members taken, which stay in place: room is made for all.
    pack->members_.reserve(candidates_.size());
    std::unordered_set<std::string_view> names;
    names.reserve(candidates_.size());
    for (Candidate& c : candidates_) {
        if (c.folders != listed) continue;
        // The first kept of two same names stays, in the order of the keep() calls.
        if (names.count(c.member.name)) {
            result.leftOut.push_back({PrintableBytes(c.member.name), "a member of the same name comes before it"});
            continue;
        }
        pack->members_.push_back(std::move(c.member));
        // The view must be of the name in the pack: the candidate's string was moved from on the
        // line before.
        names.insert(pack->members_.back().name);
    }
    result.pack = std::move(pack);
    result.decodedBytes = kept_;
    RefuseWhenEveryMemberIsLeftOut(result);
    return result;
}

void RefuseWhenEveryMemberIsLeftOut(ArtPack::Result& result) {
    if (result.outcome != ArtPack::Outcome::Opened || !result.pack || !result.pack->members().empty() ||
        result.leftOut.empty())
        return;
    const ArtPack::LeftOut& first = result.leftOut.front();
    const size_t count = result.leftOut.size();
    // Written before leftOut is cleared below, because `first` refers into it.
    result.error = count == 1 ? "its one member is left out: " + first.name + ": " + first.reason
                              : "all its " + std::to_string(count) + " members are left out; the first, " +
                                    first.name + ": " + first.reason;
    result.outcome = ArtPack::Outcome::Refused;
    result.pack.reset();
    result.leftOut.clear();
}

}  // namespace platform
