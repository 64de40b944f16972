// ZIP members of the methods PKZIP 1.x wrote (Shrink, Reduce, Implode),
// which libarchive does not decode: their data decoded by our own decoders
// and held against the member's CRC-32.
#pragma once

#include <string_view>

#include "packs/zip_decoded.h"
#include "packs/zip_directory.h"

namespace platform {

bool IsLegacyZipMethod(uint16_t method);

// The member's bytes from its compressed data. The caller has checked that
// `entry.size` is within its bounds.
ZipDecoded DecodeLegacyZipMember(const ZipDirectoryEntry& entry, std::string_view compressed);

}  // namespace platform
