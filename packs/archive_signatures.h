// Archives and compressed files told by their first bytes, without any
// archive library: which formats the page cannot read (named for its
// message), and whether a file could be an archive at all, so that a plain
// art file opens without loading the desktop's pack library.
#pragma once

#include "packs/archive_bytes.h"

namespace platform {

// "an LHA archive", "a 7z archive", ..., "a tar archive" for the formats and
// compressions the page does not read; null for any other file.
const char* UnreadArchiveFormat(ArchiveBytes& bytes);

// False only for a file that none of the pack library's formats (ZIP, 7z,
// RAR, LHA, tar, CAB, each also self-extracting or compressed) could take
// for an archive; true for anything that might be one, or is too short to
// tell.
bool MayBeArchive(ArchiveBytes& bytes);

}  // namespace platform
