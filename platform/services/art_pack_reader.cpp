// Opening an art pack: the archive read through libarchive, its members
// checked and decoded into memory. Desktop builds only.
#include "platform/services/art_pack.h"
#include "platform/services/arj_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace platform {

namespace {

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

struct FdClose {
    int fd;
    ~FdClose() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace


namespace {

// A member's path cut into its folders and name. Both slashes separate
// (archives made on DOS use the backslash); empty and "." parts fall away.
struct MemberPath {
    std::vector<std::string> parts;
    const char* unsafe = nullptr;  // why the path may not be taken
};

MemberPath splitPath(const std::string& path) {
    MemberPath result;
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (path.empty()) result.unsafe = "it has no name";
    else if (path[0] == '/' || path[0] == '\\' || drive) result.unsafe = "its path is absolute";
    std::string part;
    auto finish = [&] {
        if (part == "..") {
            if (!result.unsafe) result.unsafe = "its path leads out of the archive";
        } else if (!part.empty() && part != ".") {
            result.parts.push_back(part);
        }
        part.clear();
    };
    for (const unsigned char c : path) {
        if (c == '/' || c == '\\') {
            finish();
            continue;
        }
        if ((c < 0x20 || c == 0x7F) && !result.unsafe) result.unsafe = "its name holds control characters";
        part += static_cast<char>(c);
    }
    finish();
    if (result.parts.empty() && !result.unsafe) result.unsafe = "it has no name";
    return result;
}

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

ArtPack::Result ArtPack::Open(const std::string& path) {
    // Opened once, without waiting on a named pipe put in the file's place.
    FdClose file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return refused(std::strerror(errno));
    struct stat info {};
    if (fstat(file.fd, &info) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refused("not a regular file");
    // ARJ, which libarchive does not read, has a reader of its own.
    FileBytes whole(file.fd, static_cast<uint64_t>(info.st_size));
    if (StartsLikeArj(whole)) return OpenArjPack(whole);

    ArchivePtr a(archive_read_new());
    if (!a) return refused("out of memory");
    for (auto support : {archive_read_support_format_zip, archive_read_support_format_7zip,
                         archive_read_support_format_rar, archive_read_support_format_rar5,
                         archive_read_support_format_lha, archive_read_support_format_tar,
                         archive_read_support_format_cab})
        support(a.get());
    for (auto filter : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                        archive_read_support_filter_xz, archive_read_support_filter_lzma,
                        archive_read_support_filter_zstd, archive_read_support_filter_compress})
        filter(a.get());
    if (archive_read_open_fd(a.get(), file.fd, 64 * 1024) != ARCHIVE_OK) {
        // No format recognised it: a plain file.
        if (archive_errno(a.get()) == kUnrecognisedFormat) return Result{};
        return refused(archive_error_string(a.get()) ? archive_error_string(a.get()) : "cannot be read");
    }

    struct Candidate {
        std::vector<std::string> folders;
        Member member;
    };
    std::vector<Candidate> candidates;  // ordinary members one or two folders deep
    // Left-out members with the folders they lie in; an unsafe path is
    // reported wherever it lies.
    struct Missing {
        std::vector<std::string> folders;
        LeftOut what;
        bool anywhere = false;
    };
    std::vector<Missing> missing;
    std::set<std::string> topNames;       // first parts of every path
    bool topHasNonFolder = false;         // something at the top that is not a folder
    size_t entries = 0, kept = 0;
    std::string chunk(64 * 1024, '\0');

    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            const char* why = archive_error_string(a.get());
            if (entries == 0 && archive_errno(a.get()) == kUnrecognisedFormat && archive_format(a.get()) == 0)
                return Result{};
            return refused(std::string("corrupt archive: ") + (why ? why : "unreadable header"));
        }
        if (++entries > kMaxMembers)
            return refused("holds more than " + std::to_string(kMaxMembers) + " members, more than an art pack may");
        const char* rawName = archive_entry_pathname(entry);
        const std::string raw = rawName ? rawName : "";
        const MemberPath memberPath = splitPath(raw);
        const mode_t type = archive_entry_filetype(entry);
        if (memberPath.unsafe) {
            if (type != AE_IFDIR) missing.push_back({{}, {PrintableBytes(raw), memberPath.unsafe}, true});
            continue;
        }
        const auto& parts = memberPath.parts;
        topNames.insert(parts[0]);
        if (type == AE_IFDIR) continue;
        if (parts.size() == 1) topHasNonFolder = true;
        // Links and special files have nothing to show.
        if (type != AE_IFREG || archive_entry_hardlink(entry)) continue;
        if (parts.size() > 2) continue;
        const std::string shown = PrintableBytes(raw);
        std::vector<std::string> folders(parts.begin(), parts.end() - 1);
        if (r == ARCHIVE_FAILED) {
            const char* why = archive_error_string(a.get());
            missing.push_back({folders, {shown, why ? why : "it cannot be read"}});
            continue;
        }
        if (archive_entry_is_encrypted(entry)) {
            missing.push_back({folders, {shown, "it is encrypted"}});
            continue;
        }
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > static_cast<la_int64_t>(kMaxMemberBytes))
            return refused("member " + shown + " is larger than " + megabytes(kMaxMemberBytes) +
                           ", more than an art pack may hold");
        Member member{parts.back(), {}};
        const char* failure = nullptr;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), chunk.data(), chunk.size());
            if (n == 0) break;
            if (n < 0) {
                failure = archive_error_string(a.get());
                if (!failure) failure = "it cannot be decoded";
                if (n == ARCHIVE_FATAL)
                    return refused("corrupt archive: member " + shown + ": " + failure);
                break;
            }
            if (member.bytes.size() + static_cast<size_t>(n) > kMaxMemberBytes)
                return refused("member " + shown + " is larger than " + megabytes(kMaxMemberBytes) +
                               ", more than an art pack may hold");
            if (kept + member.bytes.size() + static_cast<size_t>(n) > kMaxTotalBytes)
                return refused("its members hold more than " + megabytes(kMaxTotalBytes) +
                               ", more than an art pack may");
            member.bytes.append(chunk.data(), static_cast<size_t>(n));
        }
        if (failure) {
            missing.push_back({folders, {shown, failure}});
            continue;
        }
        kept += member.bytes.size();
        candidates.push_back({std::move(folders), std::move(member)});
    }

    // The top folder, or the one folder that is all there is at the top.
    std::vector<std::string> listed;
    if (topNames.size() == 1 && !topHasNonFolder) listed.push_back(*topNames.begin());
    Result result;
    result.outcome = Outcome::Opened;
    for (const Missing& m : missing)
        if (m.anywhere || m.folders == listed) result.leftOut.push_back(m.what);
    auto pack = std::make_shared<ArtPack>();
    std::set<std::string> names;
    for (Candidate& c : candidates) {
        if (c.folders != listed) continue;
        if (!names.insert(c.member.name).second) {
            result.leftOut.push_back({PrintableBytes(c.member.name), "a member of the same name comes before it"});
            continue;
        }
        pack->members_.push_back(std::move(c.member));
    }
    result.pack = std::move(pack);
    return result;
}

}  // namespace platform
