// Opening an art pack: the file opened once, an ARJ read by our own reader,
// anything else handed to the kit's pack library. Desktop builds only.
#include "platform/services/archive_bytes.h"
#include "platform/services/archive_pack_reader.h"
#include "platform/services/arj_archive.h"
#include "platform/services/art_pack.h"
#include "platform/services/kit_library.h"

namespace platform {

namespace {

ArtPack::Result failed(ArtPack::Outcome outcome, std::string why) {
    ArtPack::Result r;
    r.outcome = outcome;
    r.error = std::move(why);
    return r;
}

}  // namespace

ArtPack::Result ArtPack::Open(const std::string& path) {
    const PackFile file(path);
    if (file.fd < 0) return failed(Outcome::Refused, file.error);
    const uint64_t fileSize = file.size;
    // ARJ, which libarchive does not read, has a reader of its own.
    FileBytes whole(file.fd, fileSize);
    if (StartsLikeArj(whole)) return OpenArjPack(whole);

    std::string why;
    const auto read = reinterpret_cast<ArchivePackEntry>(KitLibraryEntry("libvanto-pack.so", kArchivePackEntry, why));
    if (!read) return failed(Outcome::NoReader, why);
    Result result;
    read(file.fd, fileSize, &result);
    return result;
}

}  // namespace platform
