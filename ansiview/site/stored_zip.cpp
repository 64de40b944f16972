/*
 * Builds the archive in one pass with two growing strings: each file's header, name and bytes go
 * straight to the output, while its directory record gathers apart. The directory follows the last
 * file, and the end record closes the archive with the directory's size and position.
 */
#include "ansiview/site/stored_zip.h"

#include <cstdint>

#include "packs/crc32.h"

namespace platform {

namespace {

// The low byte goes first whatever the machine's own order: 0x0403 is written as 03 04.
void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// 1 January 1980 00:00, the earliest date a ZIP can hold: the archive is
// the same bytes however often it is made of the same files.
constexpr uint16_t kDosTime = 0, kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint16_t kUtf8Names = 1 << 11;

}  // namespace

std::string StoredZip(const std::vector<ZipEntry>& entries) {
    std::string out, directory;
    uint16_t count = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.bytes.size() >= 0xFFFFFFFFu || entry.name.size() > 0xFFFF || count == 0xFFFF) continue;
        // 30 is the local header's fixed part. An entry that would push the output past 32-bit
        // offsets is skipped, and a smaller one after it may still fit.
        if (out.size() + entry.bytes.size() + entry.name.size() + 30 >= 0xFFFFFFFFu) continue;
        const uint32_t crc = Crc32(entry.bytes);
        const auto size = static_cast<uint32_t>(entry.bytes.size());
        // Taken before the header is written, as the directory points at its first byte: after a
        // 10-byte A.ANS the next offset is 30 + 5 + 10 = 45.
        const auto offset = static_cast<uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 10);  // version needed: 1.0
        put16(out, kUtf8Names);
        put16(out, 0);  // stored
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, crc);
        put32(out, size);
        put32(out, size);
        put16(out, static_cast<uint32_t>(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += entry.bytes;

        put32(directory, 0x02014b50);
        put16(directory, 0x0300 | 10);  // made on Unix, ZIP 1.0
        put16(directory, 10);
        put16(directory, kUtf8Names);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<uint32_t>(entry.name.size()));
        put16(directory, 0);  // extra field
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // The Unix mode sits in the upper 16 bits; the made-on byte above tells a reader to take
        // it so.
        put32(directory, 0100644u << 16);  // a regular file, rw-r--r--
        put32(directory, offset);
        directory += entry.name;
        ++count;
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, count);
    put16(out, count);
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace platform
