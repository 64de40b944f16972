// Opening an art pack: the file opened once, an ARJ read by our own reader,
// and a ZIP too when its directory reads and it needs no method but ours;
// anything else handed to the kit's pack library. Desktop builds only.
#include <algorithm>

#include "packs/archive_bytes.h"
#include "packs/libarchive/archive_pack_reader.h"
#include "packs/archive_signatures.h"
#include "packs/arj_archive.h"
#include "packs/art_pack.h"
#include "packs/desktop/kit_library.h"
#include "packs/zip_directory.h"
#include "packs/zip_pack.h"

namespace platform {

namespace {

ArtPack::Result failed(ArtPack::Outcome outcome, std::string why) {
    ArtPack::Result r;
    r.outcome = outcome;
    r.error = std::move(why);
    return r;
}

}  // namespace

ArtPack::Result ArtPack::Open(const std::string& path, const DecodeFilter& decodes) {
    const PackFile file(path);
    if (file.fd < 0) return failed(Outcome::Refused, file.error);
    const uint64_t fileSize = file.size;
    // ARJ, which libarchive does not read, has a reader of its own.
    FileBytes whole(file.fd, fileSize);
    if (StartsLikeArj(whole)) return OpenArjPack(whole);
    // Our ZIP reader lists as the library does (the tests hold them side by
    // side), without loading it. A damaged directory, which the library may
    // still read past, the methods it alone has, and names with a backslash
    // (which it shows with a slash) go to the library. A directory that does
    // not agree with its end record or the file is refused, as unzip and
    // 7-Zip refuse it: the library would list what it makes of the garbage.
    if (StartsLikeZip(file.fd)) {
        std::string damage;
        const auto directory = ReadZipDirectory(file.fd, fileSize, &damage);
        if (!damage.empty()) return failed(Outcome::Refused, "corrupt archive: " + damage);
        const auto backslash = [](const ZipDirectoryEntry& e) { return e.rawName.find('\\') != std::string::npos; };
        if (directory && ZipMethodsDecodedHere(*directory) && std::none_of(directory->begin(), directory->end(), backslash))
            return ListZipPack(file.fd, fileSize, *directory, decodes ? &decodes : nullptr);
    }

    // A plain art file is told by its first bytes, without loading the library.
    if (!MayBeArchive(whole)) return Result{};

    std::string why;
    const auto read = reinterpret_cast<ArchivePackEntry>(KitLibraryEntry("libvanto-pack.so", kArchivePackEntry, why));
    if (!read) return failed(Outcome::NoReader, why);
    Result result;
    read(file.fd, fileSize, decodes ? &decodes : nullptr, &result);
    return result;
}

}  // namespace platform
