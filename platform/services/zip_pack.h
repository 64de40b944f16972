// ZIP archives as art packs read by our own readers alone, with no
// libarchive: the central directory, and members stored, deflated
// or compressed by one of PKZIP 1.x's methods. The browser page reads its
// ZIP packs so.
#pragma once

#include <cstdint>

#include "platform/services/art_pack.h"
#include "platform/services/zip_decoded.h"
#include "platform/services/zip_directory.h"

namespace platform {

// The bytes of `entry` (its method's data found through its local header),
// checked by its CRC-32. The caller has checked `entry.size` against its
// bounds; a method not decoded here, or damaged data, gives the reason.
ZipDecoded DecodeZipMember(int fd, uint64_t fileSize, const ZipDirectoryEntry& entry);

// The ZIP archive open as `fd` (`fileSize` bytes) as an art pack, with the
// listing rules every pack has. NotArchive when it has no central directory
// and does not start like a ZIP; Refused when it starts like one but its
// directory is missing or damaged.
ArtPack::Result OpenZipPack(int fd, uint64_t fileSize);

}  // namespace platform
