#include "packs/art_pack_in_parallel.h"

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "packs/archive_bytes.h"
#include "packs/arj_archive.h"
#include "packs/local_time_zone_held.h"

namespace platform {

namespace {

bool sameLeftOut(const std::vector<ArtPack::LeftOut>& a, const std::vector<ArtPack::LeftOut>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].reason != b[i].reason) return false;
    return true;
}

// The shares as one pack, when they agree. Each member was decoded by one
// share only and is empty in the others: its bytes are the share's that has
// any. Every share left out the same members, for reasons that need no
// decoding, so the one that decoded a member found it sound.
std::optional<ArtPack::Result> joined(const std::vector<ArtPack::Result>& shares) {
    const ArtPack::Result& first = shares.front();
    if (first.outcome == ArtPack::Outcome::NotArchive) {
        for (const ArtPack::Result& share : shares)
            if (share.outcome != ArtPack::Outcome::NotArchive) return std::nullopt;
        return first;
    }
    uint64_t decoded = 0;
    for (const ArtPack::Result& share : shares) {
        if (share.outcome != ArtPack::Outcome::Opened || !share.pack) return std::nullopt;
        if (share.pack->members().size() != first.pack->members().size()) return std::nullopt;
        if (!sameLeftOut(share.leftOut, first.leftOut)) return std::nullopt;
        decoded += share.decodedBytes;
    }
    // The bound on all members together, as one reading would have found it.
    if (decoded > ArtPack::kMaxTotalBytes) return std::nullopt;
    for (const ArtPack::Result& share : shares)
        for (size_t i = 0; i < first.pack->members().size(); ++i)
            if (share.pack->members()[i].name != first.pack->members()[i].name) return std::nullopt;
    // The shares' packs were made for this function alone and are dropped
    // after it (none of them is a const object): their bytes are moved.
    std::vector<ArtPack::Member> members;
    members.reserve(first.pack->members().size());
    for (size_t i = 0; i < first.pack->members().size(); ++i) {
        members.push_back({first.pack->members()[i].name, {}});
        for (const ArtPack::Result& share : shares) {
            auto& theirs = const_cast<std::string&>(share.pack->members()[i].bytes);
            if (members[i].bytes.empty() && !theirs.empty()) members[i].bytes = std::move(theirs);
        }
    }
    ArtPack::Result result;
    result.outcome = ArtPack::Outcome::Opened;
    result.leftOut = first.leftOut;
    result.decodedBytes = decoded;
    result.pack = std::make_shared<const ArtPack>(std::move(members));
    return result;
}

// Whether the pack's reader decodes every member whatever it is asked (ARJ's
// does), so that a second thread would only do the first one's work again.
bool decodedWhole(const std::string& path) {
    const PackFile file(path);
    if (file.fd < 0) return false;
    FileBytes bytes(file.fd, file.size);
    return StartsLikeArj(bytes);
}

}  // namespace

ArtPack::Result OpenArtPackInParallel(const std::string& path, int threads) {
    if (threads <= 1 || decodedWhole(path)) return ArtPack::Open(path);
    std::vector<ArtPack::Result> shares(static_cast<size_t>(threads));
    // An entry is decoded by the thread that comes to it first: one that is
    // behind skips what the others have taken, so that all end together
    // however the members' sizes fall. The reader counts no more entries
    // than the bound.
    const auto taken = std::make_unique<std::atomic<bool>[]>(ArtPack::kMaxMembers);
    const auto share = [&](size_t k) {
        shares[k] = ArtPack::Open(path, [&taken](size_t index) {
            return index < ArtPack::kMaxMembers && !taken[index].exchange(true, std::memory_order_relaxed);
        });
    };
    std::optional<ArtPack::Result> result;
    {
        // The reader holds TZ too; held here, around all threads, it is left.
        const LocalTimeZoneHeld timeZone;
        std::vector<std::thread> running;
        bool started = true;
        try {
            for (size_t k = 1; k < shares.size(); ++k) running.emplace_back(share, k);
        } catch (const std::system_error&) {
            started = false;
        }
        if (started) share(0);
        for (std::thread& thread : running) thread.join();
        if (started) result = joined(shares);
    }
    return result ? std::move(*result) : ArtPack::Open(path);
}

}  // namespace platform
