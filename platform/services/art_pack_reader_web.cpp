// Opening an art pack in the browser page, which has no libarchive: ZIP and
// ARJ through our own readers; the other formats the desktop reads are
// recognised by their first bytes and refused, saying so.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/archive_signatures.h"
#include "platform/services/arj_archive.h"
#include "platform/services/art_pack.h"
#include "platform/services/zip_pack.h"

namespace platform {

namespace {

struct FdClose {
    int fd;
    ~FdClose() {
        if (fd >= 0) ::close(fd);
    }
};

ArtPack::Result refused(std::string why) {
    ArtPack::Result r;
    r.outcome = ArtPack::Outcome::Refused;
    r.error = std::move(why);
    return r;
}

}  // namespace

// The page opens a pack on its one thread: every member is decoded.
ArtPack::Result ArtPack::Open(const std::string& path, const DecodeFilter&) {
    FdClose file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return refused(std::strerror(errno));
    struct stat info {};
    if (fstat(file.fd, &info) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refused("not a regular file");
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    FileBytes bytes(file.fd, size);
    if (StartsLikeArj(bytes)) return OpenArjPack(bytes);
    if (const char* format = UnreadArchiveFormat(bytes))
        return refused(std::string(format) + ", which cannot be opened in the page yet: the page reads ZIP and ARJ");
    return OpenZipPack(file.fd, size);
}

}  // namespace platform
