// The kit's pack library: an art pack read through libarchive, its members
// checked and decoded into memory; ZIP members of the methods libarchive
// lacks decoded by our own decoders. Built into a helper library of its own
// (libvanto-pack.so), which ArtPack::Open loads at the first pack, so that a
// program that opens none never loads libarchive.
#include "packs/libarchive/archive_pack_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "packs/art_pack_listing.h"
#include "packs/local_time_zone_held.h"
#include "packs/text/member_name_text.h"
#include "packs/zip_directory.h"
#include "packs/zip_legacy_member.h"
#include "packs/zip_pack.h"

namespace platform {

namespace {

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// libarchive reading one archive from the start of an open file; opened
// again to read past a member whose data stopped it for good.
class ArchiveSession {
public:
    explicit ArchiveSession(int fd) : fd_(fd) {}

    // libarchive's status of opening the file from its start.
    int open() {
        ::lseek(fd_, 0, SEEK_SET);
        a_.reset(archive_read_new());
        if (!a_) return ARCHIVE_FATAL;
#ifdef __EMSCRIPTEN__
        // The page's own build of libarchive has neither ZIP, which the page
        // reads by our own readers alone, nor zstd.
        for (auto support : {archive_read_support_format_7zip, archive_read_support_format_rar,
                             archive_read_support_format_rar5, archive_read_support_format_lha,
                             archive_read_support_format_tar, archive_read_support_format_cab})
            support(a_.get());
        for (auto filter : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                            archive_read_support_filter_xz, archive_read_support_filter_lzma,
                            archive_read_support_filter_compress})
            filter(a_.get());
#else
        for (auto support : {archive_read_support_format_zip, archive_read_support_format_7zip,
                             archive_read_support_format_rar, archive_read_support_format_rar5,
                             archive_read_support_format_lha, archive_read_support_format_tar,
                             archive_read_support_format_cab})
            support(a_.get());
        for (auto filter : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                            archive_read_support_filter_xz, archive_read_support_filter_lzma,
                            archive_read_support_filter_zstd, archive_read_support_filter_compress})
            filter(a_.get());
        // An LHA header names no character set unless it carries a code
        // page of its own; libarchive would read it in the locale's and stop
        // at the first DOS name that is not UTF-8 (CAF\x82.ANS). Packs made
        // on DOS wrote code page 437, which reads every byte.
        archive_read_set_format_option(a_.get(), "lha", "hdrcharset", "CP437");
#endif
        return archive_read_open_fd(a_.get(), fd_, 64 * 1024);
    }

    // Opens again and reads past the first `count` headers without their data.
    bool reopenPast(size_t count) {
        if (open() != ARCHIVE_OK) return false;
        for (size_t i = 0; i < count; ++i) {
            archive_entry* entry = nullptr;
            const int r = archive_read_next_header(a_.get(), &entry);
            if (r != ARCHIVE_OK && r != ARCHIVE_WARN && r != ARCHIVE_FAILED) return false;
        }
        return true;
    }

    archive* get() const { return a_.get(); }
    const char* error(const char* otherwise) const {
        const char* why = a_ ? archive_error_string(a_.get()) : nullptr;
        return why ? why : otherwise;
    }

private:
    int fd_;
    ArchivePtr a_;
};

// libarchive gives the names it knows in Unicode (7z's, a ZIP's flagged
// UTF-8) in the thread's character set, and none at all in the C locale:
// while a pack opens, this thread's is UTF-8.
class Utf8CharactersHeld {
public:
    Utf8CharactersHeld() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (utf8_) before_ = uselocale(utf8_);
    }
    ~Utf8CharactersHeld() {
        if (!utf8_) return;
        uselocale(before_);
        freelocale(utf8_);
    }
    Utf8CharactersHeld(const Utf8CharactersHeld&) = delete;
    Utf8CharactersHeld& operator=(const Utf8CharactersHeld&) = delete;

private:
    locale_t utf8_;
    locale_t before_ = static_cast<locale_t>(0);
};

// Members whose data stopped libarchive for good, past which the archive is
// opened again (each time read from the start): a bound on that work.
constexpr size_t kMaxReopenings = 64;

}  // namespace


namespace {

// libarchive's error number when no format recognises the data.
constexpr int kUnrecognisedFormat = EILSEQ;

std::string megabytes(size_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

ArtPack::Result refused(std::string why) {
    ArtPack::Result r;
    r.outcome = ArtPack::Outcome::Refused;
    r.error = std::move(why);
    return r;
}

}  // namespace

namespace {

// The name libarchive gives a member, as UTF-8.
std::string libarchiveName(archive_entry* entry) {
    if (const char* name = archive_entry_pathname(entry)) return NameAsUtf8(name);
    if (const char* name = archive_entry_pathname_utf8(entry)) return NameAsUtf8(name);
    return {};
}

// Whether `zip`, the directory's record at libarchive's place, is the
// member libarchive is at: the same size, and the same name where
// libarchive can give one.
bool sameMember(const ZipDirectoryEntry& zip, archive_entry* entry) {
    if (archive_entry_size_is_set(entry) && static_cast<uint64_t>(archive_entry_size(entry)) != zip.size) return false;
    if (const char* raw = archive_entry_pathname(entry)) return zip.rawName == raw;
    const char* utf8 = archive_entry_pathname_utf8(entry);
    return !utf8 || zip.name == utf8;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) path += (path.empty() ? "" : "/") + part;
    return path;
}

}  // namespace

ArtPack::Result ArchivePackReader::Read(int fd, uint64_t fileSize, const ArtPack::DecodeFilter* decodes) {
    const LocalTimeZoneHeld timeZone;
    const Utf8CharactersHeld characters;  // outlives the session
    ArchiveSession session(fd);
    if (session.open() != ARCHIVE_OK) {
        // No format recognised it: a plain file.
        if (session.get() && archive_errno(session.get()) == kUnrecognisedFormat) return ArtPack::Result{};
        return refused(session.error("cannot be read"));
    }

    struct Candidate {
        std::vector<std::string> folders;
        ArtPack::Member member;
    };
    std::vector<Candidate> candidates;  // ordinary members one or two folders deep
    // Their paths, for hard links to them: made at the first hard link (a
    // ZIP has none), then kept up; of two of one path the later counts.
    std::unordered_map<std::string, size_t> candidateAt;
    bool hardLinks = false;
    const auto noteCandidate = [&](size_t at) {
        if (!hardLinks) return;
        std::vector<std::string> path = candidates[at].folders;
        path.push_back(candidates[at].member.name);
        candidateAt[joined(path)] = at;
    };
    // Left-out members with the folders they lie in; an unsafe path is
    // reported wherever it lies.
    struct Missing {
        std::vector<std::string> folders;
        ArtPack::LeftOut what;
        bool anywhere = false;
    };
    std::vector<Missing> missing;
    std::optional<std::string> topName;   // the first part of the first path
    bool topNamesDiffer = false;          // whether another path starts otherwise
    bool topHasNonFolder = false;         // something at the top that is not a folder
    size_t entries = 0, kept = 0, reopenings = 0;
    std::string chunk(64 * 1024, '\0');
    // A ZIP's own directory, in libarchive's order, read at its first member.
    std::vector<ZipDirectoryEntry> zipDirectory;
    bool zipDirectoryRead = false;

    for (;;) {
        archive* a = session.get();
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a, &entry);
        if (r == ARCHIVE_EOF) break;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            const char* why = archive_error_string(a);
            if (entries == 0 && archive_errno(a) == kUnrecognisedFormat && archive_format(a) == 0)
                return ArtPack::Result{};
            // A 7z whose very listing is encrypted is whole, only locked.
            if (entries == 0 && archive_read_has_encrypted_entries(a) > 0)
                return refused("encrypted: its listing is locked with a password, and encrypted archives are not read");
            return refused(std::string("corrupt archive: ") + (why ? why : "unreadable header"));
        }
        if (++entries > ArtPack::kMaxMembers)
            return refused("holds more than " + std::to_string(ArtPack::kMaxMembers) + " members, more than an art pack may");
        if (!zipDirectoryRead && (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_ZIP) {
            if (auto read = ReadZipDirectory(fd, fileSize)) zipDirectory = std::move(*read);
            zipDirectoryRead = true;
        }
        const ZipDirectoryEntry* zip = nullptr;
        if (entries <= zipDirectory.size() && sameMember(zipDirectory[entries - 1], entry))
            zip = &zipDirectory[entries - 1];
        // A ZIP names its members in its own way (code page 437 unless
        // flagged UTF-8), which its directory tells.
        const std::string raw = zip ? zip->name : libarchiveName(entry);
        const MemberPath memberPath = SplitMemberPath(raw);
        const mode_t type = archive_entry_filetype(entry);
        if (memberPath.unsafe) {
            if (type != AE_IFDIR) missing.push_back({{}, {PrintableBytes(raw), memberPath.unsafe}, true});
            continue;
        }
        const auto& parts = memberPath.parts;
        if (!topName) topName = parts[0];
        else if (parts[0] != *topName) topNamesDiffer = true;
        if (type == AE_IFDIR) continue;
        if (parts.size() == 1) topHasNonFolder = true;
        if (parts.size() > 2) continue;
        const std::string shown = PrintableBytes(raw);
        std::vector<std::string> folders(parts.begin(), parts.end() - 1);
        auto leaveOut = [&](std::string why) { missing.push_back({folders, {shown, std::move(why)}}); };
        // The bounds a member of `bytes` would pass.
        enum class Over { Nothing, MemberBound, TotalBound };
        const auto over = [&](uint64_t bytes) {
            if (bytes > ArtPack::kMaxMemberBytes) return Over::MemberBound;
            return kept + bytes > ArtPack::kMaxTotalBytes ? Over::TotalBound : Over::Nothing;
        };
        const auto refusedOver = [&](Over bound) {
            if (bound == Over::MemberBound)
                return refused("member " + shown + " is larger than " + megabytes(ArtPack::kMaxMemberBytes) +
                               ", more than an art pack may hold");
            return refused("its members hold more than " + megabytes(ArtPack::kMaxTotalBytes) + ", more than an art pack may");
        };

        // A hard link of a tar holds no data: it is its target's.
        if (const char* target = archive_entry_hardlink(entry)) {
            if (!hardLinks) {
                hardLinks = true;
                for (size_t at = 0; at < candidates.size(); ++at) noteCandidate(at);
            }
            const MemberPath targetPath = SplitMemberPath(NameAsUtf8(target));
            const auto found = targetPath.unsafe ? candidateAt.end() : candidateAt.find(joined(targetPath.parts));
            if (found == candidateAt.end()) {
                leaveOut("it is a hard link to a member that is not read");
                continue;
            }
            ArtPack::Member member{parts.back(), candidates[found->second].member.bytes};
            if (const Over bound = over(member.bytes.size()); bound != Over::Nothing) return refusedOver(bound);
            kept += member.bytes.size();
            candidates.push_back({std::move(folders), std::move(member)});
            noteCandidate(candidates.size() - 1);
            continue;
        }
        if (type == AE_IFLNK) {
            leaveOut("it is a symbolic link");
            continue;
        }
        if (type != AE_IFREG) {
            leaveOut("it is not a regular file");
            continue;
        }
        if (r == ARCHIVE_FAILED) {
            leaveOut(session.error("it cannot be read"));
            continue;
        }
        if (archive_entry_is_encrypted(entry) || (zip && zip->encrypted())) {
            leaveOut("it is encrypted");
            continue;
        }
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(ArtPack::kMaxMemberBytes))
            return refusedOver(Over::MemberBound);
        if (decodes && !(*decodes)(entries - 1)) {
            candidates.push_back({std::move(folders), ArtPack::Member{parts.back(), {}}});
            noteCandidate(candidates.size() - 1);
            continue;
        }
        ArtPack::Member member{parts.back(), {}};

        if (zip && IsLegacyZipMethod(zip->method)) {
            if (const Over bound = over(zip->size); bound != Over::Nothing) return refusedOver(bound);
            ZipDecoded decoded = DecodeZipMember(fd, fileSize, *zip);
            if (!decoded.ok()) {
                leaveOut(decoded.error);
                continue;
            }
            member.bytes = std::move(decoded.bytes);
        } else {
            if (archive_entry_size_is_set(entry))
                member.bytes.reserve(static_cast<size_t>(
                    std::min<uint64_t>(static_cast<uint64_t>(archive_entry_size(entry)), ArtPack::kMaxTotalBytes - kept)));
            const char* failure = nullptr;
            bool stopped = false;  // libarchive cannot go on from here
            for (;;) {
                const la_ssize_t n = archive_read_data(a, chunk.data(), chunk.size());
                if (n == 0) break;
                if (n < 0) {
                    failure = session.error("it cannot be decoded");
                    stopped = n == ARCHIVE_FATAL;
                    break;
                }
                if (const Over bound = over(member.bytes.size() + static_cast<size_t>(n)); bound != Over::Nothing)
                    return refusedOver(bound);
                member.bytes.append(chunk.data(), static_cast<size_t>(n));
            }
            if (failure) {
                leaveOut(failure);
                if (stopped) {
                    // The other members may well be sound: read on past this one.
                    if (++reopenings > kMaxReopenings)
                        return refused("corrupt archive: more than " + std::to_string(kMaxReopenings) +
                                       " of its members are damaged");
                    if (!session.reopenPast(entries))
                        return refused("corrupt archive: member " + shown + ": " + missing.back().what.reason);
                }
                continue;
            }
        }
        kept += member.bytes.size();
        candidates.push_back({std::move(folders), std::move(member)});
        noteCandidate(candidates.size() - 1);
    }
    // The top folder, or the one folder that is all there is at the top.
    std::vector<std::string> listed;
    if (topName && !topNamesDiffer && !topHasNonFolder) listed.push_back(*topName);
    ArtPack::Result result;
    result.outcome = ArtPack::Outcome::Opened;
    for (const Missing& m : missing)
        if (m.anywhere || m.folders == listed) result.leftOut.push_back(m.what);
    auto pack = std::make_shared<ArtPack>();
    // The names of the members taken, which stay in place: room is made for all.
    pack->members_.reserve(candidates.size());
    std::unordered_set<std::string_view> names;
    names.reserve(candidates.size());
    for (Candidate& c : candidates) {
        if (c.folders != listed) continue;
        if (names.count(c.member.name)) {
            result.leftOut.push_back({PrintableBytes(c.member.name), "a member of the same name comes before it"});
            continue;
        }
        pack->members_.push_back(std::move(c.member));
        names.insert(pack->members_.back().name);
    }
    result.pack = std::move(pack);
    result.decodedBytes = kept;
    RefuseWhenEveryMemberIsLeftOut(result);
    return result;
}

}  // namespace platform

extern "C" void vanto_read_archive_pack(int fd, uint64_t fileSize, const platform::ArtPack::DecodeFilter* decodes,
                                        platform::ArtPack::Result* result) {
    *result = platform::ArchivePackReader::Read(fd, fileSize, decodes);
}
