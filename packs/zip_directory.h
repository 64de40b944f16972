// A ZIP archive's central directory, read without libarchive: the whole of
// the page's ZIP reader (zip_pack.h); on the desktop, for the members whose
// method libarchive cannot decode, and for the members' names in their own
// character set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ArchiveBytes;

struct ZipDirectoryEntry {
    std::string rawName;  // the bytes of the central directory
    std::string name;     // as UTF-8: the Unicode path field, else as flagged (bit 11), else
                          // code page 437 when made on DOS, OS/2 or Windows
    uint8_t madeOn = 0;   // the host system of "version made by" (3: Unix)
    uint16_t flags = 0, method = 0;
    uint32_t externalAttributes = 0;  // on Unix, the file's mode in the upper half
    uint32_t crc = 0;
    uint64_t compressedSize = 0, size = 0;
    uint64_t localHeader = 0;  // where the member's local header starts in the file

    bool encrypted() const { return flags & 1; }
};

// The central directory of the ZIP archive open as `fd` (`fileSize` bytes),
// in the order of the local headers (the order libarchive reads them in).
// Nullopt when there is none, it is a Zip64 one, or it is damaged; when its
// end record is found but the directory does not agree with it or with the
// file (a count, size or offset wrong, records that are garbage), `damage`
// is given why.
std::optional<std::vector<ZipDirectoryEntry>> ReadZipDirectory(int fd, uint64_t fileSize,
                                                               std::string* damage = nullptr);

// The compressed bytes of `entry`. False, with why, when its local header
// is damaged or the data does not lie within the file.
bool ReadZipMemberData(int fd, uint64_t fileSize, const ZipDirectoryEntry& entry, std::string& data,
                       std::string& error);
// The same through `bytes`, whose window serves the members that follow
// one another with few reads of the file.
bool ReadZipMemberData(ArchiveBytes& bytes, const ZipDirectoryEntry& entry, std::string& data, std::string& error);

}  // namespace platform
