// The kit's pack library's one entry: an archive that is no ARJ read as an
// art pack, through libarchive (see ArtPack::Open for what it gives).
#pragma once

#include <cstdint>

#include "packs/art_pack.h"

namespace platform {

struct ArchivePackReader {
    // `fd` is an open regular file of `fileSize` bytes, read from its start;
    // `decodes`, when not null, as ArtPack::Open takes it.
    static ArtPack::Result Read(int fd, uint64_t fileSize, const ArtPack::DecodeFilter* decodes);
};

// The entry's name in the library, and its type.
inline constexpr const char* kArchivePackEntry = "vanto_read_archive_pack";
using ArchivePackEntry = void (*)(int fd, uint64_t fileSize, const ArtPack::DecodeFilter* decodes,
                                  ArtPack::Result* result);

}  // namespace platform

extern "C" __attribute__((visibility("default"))) void vanto_read_archive_pack(
    int fd, uint64_t fileSize, const platform::ArtPack::DecodeFilter* decodes, platform::ArtPack::Result* result);
