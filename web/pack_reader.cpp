// The page's pack reader (packs.js, packs.wasm): a module of its own, which
// the page loads only when it is given a file that may be a pack. The page
// puts the file in this module's file system and takes the answer (an
// ArtPackTransfer) to the program. ZIP and ARJ are read through our own
// readers, the other formats the desktop reads through the desktop's
// libarchive reader, over the page's own build of libarchive.
#include <emscripten.h>

#include <cstring>

#include "packs/archive_bytes.h"
#include "packs/libarchive/archive_pack_reader.h"
#include "packs/arj_archive.h"
#include "packs/art_pack.h"
#include "packs/art_pack_transfer.h"
#include "packs/zip_pack.h"

namespace platform {

namespace {

ArtPack::Result refused(std::string why) {
    ArtPack::Result r;
    r.outcome = ArtPack::Outcome::Refused;
    r.error = std::move(why);
    return r;
}

ArtPack::Result readPack(const std::string& path) {
    const PackFile file(path);
    if (file.fd < 0) return refused(file.error);
    const uint64_t size = file.size;
    FileBytes bytes(file.fd, size);
    if (StartsLikeArj(bytes)) return OpenArjPack(bytes);
    // A ZIP by its first bytes is ours at once; any other file is offered
    // to libarchive's formats first (a tar may hold a ZIP whole, and with
    // it a ZIP's directory near its end), and what none of them recognises
    // may still be a ZIP with something ahead of it.
    char head[4] = {};
    if (bytes.read(0, head, sizeof head) && std::memcmp(head, "PK\x03\x04", 4) == 0) return OpenZipPack(file.fd, size);
    if (std::memcmp(head, "\x28\xB5\x2F\xFD", 4) == 0)
        return refused("a zstd-compressed file, which the page cannot open (the desktop's ansiview can)");
    ArtPack::Result read = ArchivePackReader::Read(file.fd, size, nullptr);
    if (read.outcome != ArtPack::Outcome::NotArchive) return read;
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
