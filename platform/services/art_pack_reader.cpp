// Opening an art pack: the archive read through libarchive (ARJ through a
// reader of its own), its members checked and decoded into memory. Desktop
// builds only.
#include "platform/services/art_pack.h"
#include "platform/services/art_pack_listing.h"
#include "platform/services/arj_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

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

// libarchive's error number when no format recognises the data.
constexpr int kUnrecognisedFormat = EILSEQ;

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

    ArtPackListing listing;
    std::string chunk(64 * 1024, '\0');
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r == ARCHIVE_FATAL || r == ARCHIVE_RETRY) {
            const char* why = archive_error_string(a.get());
            if (listing.entries() == 0 && archive_errno(a.get()) == kUnrecognisedFormat && archive_format(a.get()) == 0)
                return Result{};
            return refused(std::string("corrupt archive: ") + (why ? why : "unreadable header"));
        }
        const char* rawName = archive_entry_pathname(entry);
        const mode_t type = archive_entry_filetype(entry);
        const ArtPackListing::Kind kind = type == AE_IFDIR ? ArtPackListing::Kind::Folder
                                          : type == AE_IFREG && !archive_entry_hardlink(entry)
                                              ? ArtPackListing::Kind::File
                                              : ArtPackListing::Kind::Other;
        std::optional<ArtPackListing::Wanted> wanted = listing.admit(rawName ? rawName : "", kind);
        if (listing.refused()) break;
        if (!wanted) continue;
        if (r == ARCHIVE_FAILED) {
            const char* why = archive_error_string(a.get());
            listing.leaveOut(*wanted, why ? why : "it cannot be read");
            continue;
        }
        if (archive_entry_is_encrypted(entry)) {
            listing.leaveOut(*wanted, "it is encrypted");
            continue;
        }
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0 &&
            !listing.fits(*wanted, static_cast<uint64_t>(archive_entry_size(entry))))
            break;
        std::string bytes;
        const char* failure = nullptr;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), chunk.data(), chunk.size());
            if (n == 0) break;
            if (n < 0) {
                failure = archive_error_string(a.get());
                if (!failure) failure = "it cannot be decoded";
                if (n == ARCHIVE_FATAL) listing.refuse("corrupt archive: member " + wanted->shown + ": " + failure);
                break;
            }
            if (!listing.fits(*wanted, bytes.size() + static_cast<size_t>(n))) break;
            bytes.append(chunk.data(), static_cast<size_t>(n));
        }
        if (listing.refused()) break;
        if (failure) {
            listing.leaveOut(*wanted, failure);
            continue;
        }
        listing.keep(std::move(*wanted), std::move(bytes));
    }
    return listing.finish();
}

}  // namespace platform
