// ARJ archives as art packs. ARJ was the archiver of many European packs of
// the BBS years; libarchive does not read it.
//
// An archive is a main header, a local header before each member's data, and
// an empty header at the end. Every header is the id 0x60 0xEA, the size of
// its basic part (at most 2600 bytes), that part, its CRC-32, and extended
// headers (a size, the bytes and their CRC-32; a size of 0 ends them).
#pragma once

#include "packs/archive_bytes.h"
#include "packs/art_pack.h"

namespace platform {

// Whether the bytes begin with ARJ's header id.
bool StartsLikeArj(ArchiveBytes& bytes);

// Reads the ARJ archive in `bytes` into an art pack, with the listing rules
// every pack has. Refused when a header is damaged, the archive ends early,
// is garbled with a password or is one volume of several; a member whose
// data is damaged is left out. NotArchive when it does not start like ARJ.
ArtPack::Result OpenArjPack(ArchiveBytes& bytes);

}  // namespace platform
