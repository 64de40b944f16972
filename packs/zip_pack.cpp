/*
 * Turns a ZIP file into an art pack, or decodes one member by itself. OpenZipPack reads the
 * central directory and passes it to ListZipPack, which walks it in order, lets the listing admit
 * or turn away members, and sends those still wanted to decodeMember. DecodeZipMember ends in the
 * same routine, which checks the method and sizes before it reads, then decodes and compares the
 * CRC-32. A walk shares one inflater and one buffer among its members.
 */
#include "packs/zip_pack.h"

#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif
#include <algorithm>
#include <cstring>

#include "packs/art_pack_listing.h"
#include "packs/crc32.h"
#include "packs/zip_inflate.h"
#include "packs/zip_legacy_member.h"

namespace platform {

namespace {

constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint8_t kMadeOnUnix = 3;
constexpr uint32_t kDosDirectory = 0x10;

// What a legacy method may make of a member's size at worst (Implode's
// literals of up to 17 bits, Shrink's codes of 13), with room for its trees.
constexpr uint64_t kMaxLegacyExpansion = 3;
constexpr uint64_t kLegacyOverhead = 64 * 1024;

std::string methodName(uint16_t method) {
    switch (method) {
        case 9: return "9: deflate64";
        case 12: return "12: bzip2";
        case 14: return "14: lzma";
        case 93: return "93: zstd";
        case 95: return "95: xz";
        case 98: return "98: ppmd";
        default: return std::to_string(method);
    }
}

// zlib's Deflate and CRC-32 where the build has them (faster), else ours.
// One inflater serves the members of a pack one after another.
struct MemberInflater {
#ifdef __EMSCRIPTEN__
    ZipDecoded operator()(std::string_view compressed, size_t size) { return Inflate(compressed, size); }
#else
    ZlibInflater zlib;
    ZipDecoded operator()(std::string_view compressed, size_t size) { return zlib.inflate(compressed, size); }
#endif
};

uint32_t crcOf(std::string_view bytes) {
#ifdef __EMSCRIPTEN__
    return Crc32(bytes);
#else
    // crc32_z takes a size_t length, and its result may be wider than 32 bits, hence the cast.
    return static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
#endif
}

enum class Kind { File, Folder, Link, Special };

// A trailing slash or backslash settles it before the attributes are looked at. For a member made
// on Unix the upper 16 bits are the mode: 0x41ED0000 gives 0x41ED, octal 040755, a folder. A mode
// without type bits counts as a file.
Kind kindOf(const ZipDirectoryEntry& e) {
    if (!e.rawName.empty() && (e.rawName.back() == '/' || e.rawName.back() == '\\')) return Kind::Folder;
    if (e.madeOn == kMadeOnUnix) {
        const uint32_t mode = e.externalAttributes >> 16;
        if (S_ISDIR(mode)) return Kind::Folder;
        if (S_ISLNK(mode)) return Kind::Link;
        if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) return Kind::Special;
    } else if (e.externalAttributes & kDosDirectory && e.size == 0) {
        // The DOS folder bit counts only with a size of 0, so a member that has data stays a file.
        return Kind::Folder;
    }
    return Kind::File;
}

// `compressed`: room for the member's compressed bytes, kept from one member
// to the next by a caller that decodes many.
ZipDecoded decodeMember(ArchiveBytes& bytes, const ZipDirectoryEntry& entry, MemberInflater& inflate,
                        std::string& compressed) {
    const bool legacy = IsLegacyZipMethod(entry.method);
    if (!legacy && entry.method != kStored && entry.method != kDeflated)
        return ZipDecodeFailure("its compression method (" + methodName(entry.method) + ") is not read here");
    // Bounds what is read by the size the caller has checked: a member of 1,000 bytes may have at
    // most 68,536 compressed ones.
    if (legacy && entry.compressedSize > entry.size * kMaxLegacyExpansion + kLegacyOverhead)
        return ZipDecodeFailure("its compressed data is larger than its method can make it");
    if (entry.method == kStored && entry.compressedSize != entry.size)
        return ZipDecodeFailure("its stored size and its size differ");
    std::string why;
    if (!ReadZipMemberData(bytes, entry, compressed, why)) return ZipDecodeFailure(why);
    // Returned as it is, since the legacy decoder has compared the CRC-32 already.
    if (legacy) return DecodeLegacyZipMember(entry, compressed);
    ZipDecoded decoded = entry.method == kStored ? ZipDecoded{compressed, {}}
                                                 : inflate(compressed, static_cast<size_t>(entry.size));
    if (decoded.ok() && crcOf(decoded.bytes) != entry.crc)
        return ZipDecodeFailure("its CRC-32 does not match: the data is damaged");
    return decoded;
}

}  // namespace

bool StartsLikeZip(int fd) {
    char magic[4];
    // pread leaves the file's offset alone; a file shorter than four bytes is no ZIP.
    if (::pread(fd, magic, 4, 0) != 4 || magic[0] != 'P' || magic[1] != 'K') return false;
    return (magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6) || (magic[2] == 7 && magic[3] == 8);
}

// Looks at methods alone, so an empty directory gives true.
bool ZipMethodsDecodedHere(const std::vector<ZipDirectoryEntry>& directory) {
    return std::all_of(directory.begin(), directory.end(), [](const ZipDirectoryEntry& e) {
        return e.method == kStored || e.method == kDeflated || IsLegacyZipMethod(e.method);
    });
}

ZipDecoded DecodeZipMember(int fd, uint64_t fileSize, const ZipDirectoryEntry& entry) {
    FileBytes bytes(fd, fileSize);
    return DecodeZipMember(bytes, entry);
}

ZipDecoded DecodeZipMember(ArchiveBytes& bytes, const ZipDirectoryEntry& entry) {
    MemberInflater inflate;
    std::string compressed;
    return decodeMember(bytes, entry, inflate, compressed);
}

ArtPack::Result OpenZipPack(int fd, uint64_t fileSize) {
    std::string damage;
    std::optional<std::vector<ZipDirectoryEntry>> directory = ReadZipDirectory(fd, fileSize, &damage);
    if (directory) return ListZipPack(fd, fileSize, *directory);
    // The first bytes are asked only after the directory has failed, and they choose between a
    // plain not-an-archive result and a refusal with its reason.
    if (!StartsLikeZip(fd)) return ArtPack::Result{};
    ArtPackListing listing;
    listing.refuse("corrupt archive: " + (damage.empty() ? "its central directory is missing or damaged" : damage));
    return listing.finish();
}

ArtPack::Result ListZipPack(int fd, uint64_t fileSize, const std::vector<ZipDirectoryEntry>& directory,
                            const ArtPack::DecodeFilter* decodes) {
    ArtPackListing listing;
    FileBytes bytes(fd, fileSize);  // the members lie in the directory's order
    MemberInflater inflate;
    std::string compressed;
    for (const ZipDirectoryEntry& e : directory) {
        const Kind kind = kindOf(e);
        std::optional<ArtPackListing::Wanted> wanted = listing.admit(e.name, kind == Kind::Folder);
        // A refusal ends the whole walk, while a member merely not wanted is passed over below.
        if (listing.refused()) break;
        if (!wanted) continue;
        if (kind == Kind::Link) {
            listing.leaveOut(*wanted, "it is a symbolic link");
            continue;
        }
        if (kind == Kind::Special) {
            listing.leaveOut(*wanted, "it is not a regular file");
            continue;
        }
        if (e.encrypted()) {
            listing.leaveOut(*wanted, "it is encrypted");
            continue;
        }
        // Must come before decodeMember, whose decoders allocate entry.size bytes at once.
        if (!listing.fits(*wanted, e.size)) break;
        // Asked after the checks above, so a link or an encrypted member is left out with its
        // reason even when the filter would not have it decoded.
        if (decodes && !(*decodes)(listing.entries() - 1)) {
            listing.keep(std::move(*wanted), {});
            continue;
        }
        // A failure here costs this member alone: its reason goes to the listing and the walk goes
        // on.
        ZipDecoded decoded = decodeMember(bytes, e, inflate, compressed);
        if (decoded.ok()) listing.keep(std::move(*wanted), std::move(decoded.bytes));
        else listing.leaveOut(*wanted, std::move(decoded.error));
    }
    return listing.finish();
}

}  // namespace platform
