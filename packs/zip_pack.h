// ZIP archives as art packs read by our own readers alone, with no
// libarchive: the central directory, and members stored, deflated
// or compressed by one of PKZIP 1.x's methods. The browser page reads its
// ZIP packs so.
#pragma once

#include <cstdint>
#include <vector>

#include "packs/archive_bytes.h"
#include "packs/art_pack.h"
#include "packs/zip_decoded.h"
#include "packs/zip_directory.h"

namespace platform {

// The bytes of `entry` (its method's data found through its local header),
// checked by its CRC-32. The caller has checked `entry.size` against its
// bounds; a method not decoded here, or damaged data, gives the reason.
ZipDecoded DecodeZipMember(int fd, uint64_t fileSize, const ZipDirectoryEntry& entry);
ZipDecoded DecodeZipMember(ArchiveBytes& bytes, const ZipDirectoryEntry& entry);

// Whether the members of `directory` are all of methods decoded here
// (stored, deflated, PKZIP 1.x's), so that no other reader is needed.
bool ZipMethodsDecodedHere(const std::vector<ZipDirectoryEntry>& directory);

// The ZIP archive of `directory`, open as `fd` (`fileSize` bytes), as an art
// pack with the listing rules every pack has. With `decodes`, a member it does
// not name is listed all the same, with no bytes and unchecked.
ArtPack::Result ListZipPack(int fd, uint64_t fileSize, const std::vector<ZipDirectoryEntry>& directory,
                            const ArtPack::DecodeFilter* decodes = nullptr);

// Whether the file starts as a ZIP archive does (a local header, an empty
// archive's end record, or a spanned archive's mark).
bool StartsLikeZip(int fd);

// The ZIP archive open as `fd` (`fileSize` bytes) as an art pack, with the
// listing rules every pack has. NotArchive when it has no central directory
// and does not start like a ZIP; Refused when it starts like one but its
// directory is missing or damaged.
ArtPack::Result OpenZipPack(int fd, uint64_t fileSize);

}  // namespace platform
