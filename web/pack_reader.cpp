// The page's pack reader (packs.js, packs.wasm): a module of its own, which
// the page loads only when it is given a file that may be a pack. The page
// puts the file in this module's file system and takes the answer (an
// ArtPackTransfer) to the program. ZIP and ARJ are read through our own
// readers; the other formats the desktop reads are recognised by their
// first bytes and refused, saying so.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/arj_archive.h"
#include "platform/services/art_pack.h"
#include "platform/services/art_pack_transfer.h"
#include "platform/services/zip_pack.h"

namespace platform {

namespace {

struct FdClose {
    int fd;
    ~FdClose() {
        if (fd >= 0) ::close(fd);
    }
};

// The format the first bytes say, of those the page does not read; null for
// none of them.
const char* unreadFormat(ArchiveBytes& bytes) {
    unsigned char head[8] = {};
    const size_t n = bytes.size() < sizeof head ? static_cast<size_t>(bytes.size()) : sizeof head;
    if (!bytes.read(0, head, n)) return nullptr;
    const auto starts = [&](const char* magic, size_t length, size_t at = 0) {
        return at + length <= n && std::memcmp(head + at, magic, length) == 0;
    };
    if (starts("-lh", 3, 2) || starts("-lz", 3, 2)) return "an LHA archive";
    if (starts("7z\xBC\xAF\x27\x1C", 6)) return "a 7z archive";
    if (starts("Rar!\x1A\x07", 6)) return "a RAR archive";
    if (starts("MSCF", 4)) return "a CAB archive";
    if (starts("\x1F\x8B", 2)) return "a gzip-compressed file";
    if (starts("BZh", 3)) return "a bzip2-compressed file";
    if (starts("\xFD" "7zXZ", 5)) return "an xz-compressed file";
    if (starts("\x28\xB5\x2F\xFD", 4)) return "a zstd-compressed file";
    if (starts("\x1F\x9D", 2)) return "a compress'd file";
    char ustar[5];
    if (bytes.read(257, ustar, 5) && std::memcmp(ustar, "ustar", 5) == 0) return "a tar archive";
    return nullptr;
}

ArtPack::Result refused(std::string why) {
    ArtPack::Result r;
    r.outcome = ArtPack::Outcome::Refused;
    r.error = std::move(why);
    return r;
}

ArtPack::Result readPack(const std::string& path) {
    FdClose file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return refused(std::strerror(errno));
    struct stat info {};
    if (fstat(file.fd, &info) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return refused("not a regular file");
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    FileBytes bytes(file.fd, size);
    if (StartsLikeArj(bytes)) return OpenArjPack(bytes);
    if (const char* format = unreadFormat(bytes))
        return refused(std::string(format) + ", which cannot be opened in the page yet: the page reads ZIP and ARJ");
    return OpenZipPack(file.fd, size);
}

std::string answer;  // the last answer, until the next

}  // namespace

}  // namespace platform

// The file /pack (put there by the page) read as an art pack: the answer's
// length; the answer stays at vanto_answer() until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE size_t vanto_read_pack() {
    using platform::answer;
    answer = platform::ArtPackTransfer::Write(platform::readPack("/pack"));
    return answer.size();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* vanto_answer() { return platform::answer.data(); }
