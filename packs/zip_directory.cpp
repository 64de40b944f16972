// The central directory, as PKWARE's APPNOTE lays it out: the end record
// (found backwards from the end, past a comment of up to 64 KB) gives the
// directory's size and place; each record there names a member and where
// its local header is. The Zip64 extra field widens the sizes and the place,
// the Info-ZIP Unicode path field gives a name in UTF-8.
#include "packs/zip_directory.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "packs/archive_bytes.h"
#include "packs/crc32.h"
#include "packs/text/member_name_text.h"

namespace platform {

namespace {

constexpr uint32_t kEndRecord = 0x06054b50, kDirectoryRecord = 0x02014b50, kLocalHeader = 0x04034b50;
constexpr uint32_t kZip64Locator = 0x07064b50;
constexpr size_t kEndRecordSize = 22, kDirectoryRecordSize = 46, kLocalHeaderSize = 30, kZip64LocatorSize = 20;
constexpr uint16_t kZip64Field = 0x0001, kUnicodePathField = 0x7075;
constexpr uint16_t kUtf8Names = 1 << 11;

uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t le32(std::string_view b, size_t at) { return le16(b, at) | static_cast<uint32_t>(le16(b, at + 2)) << 16; }
uint64_t le64(std::string_view b, size_t at) { return le32(b, at) | static_cast<uint64_t>(le32(b, at + 4)) << 32; }

bool readAt(int fd, uint64_t at, size_t count, std::string& out) {
    out.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out.data() + done, count - done, static_cast<off_t>(at + done));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The extra fields of a directory record that matter here.
void readExtraFields(std::string_view extra, ZipDirectoryEntry& e, bool wideSize, bool wideCompressed,
                     bool wideOffset) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = le16(extra, at), length = le16(extra, at + 2);
        if (at + 4 + length > extra.size()) return;
        const std::string_view field = extra.substr(at + 4, length);
        if (id == kZip64Field) {
            size_t next = 0;
            auto wide = [&](bool present, uint64_t& value) {
                if (!present) return;
                if (next + 8 <= field.size()) value = le64(field, next);
                next += 8;
            };
            wide(wideSize, e.size);
            wide(wideCompressed, e.compressedSize);
            wide(wideOffset, e.localHeader);
        } else if (id == kUnicodePathField && field.size() > 5 && field[0] == 1) {
            // Taken only while it still belongs to the name beside it.
            const std::string_view utf8 = field.substr(5);
            if (Crc32(e.rawName) == le32(field, 1) && IsValidUtf8(utf8)) e.name = std::string(utf8);
        }
        at += 4 + length;
    }
}

}  // namespace

std::optional<std::vector<ZipDirectoryEntry>> ReadZipDirectory(int fd, uint64_t fileSize, std::string* damage) {
    const auto damaged = [damage](const char* why) -> std::optional<std::vector<ZipDirectoryEntry>> {
        if (damage) *damage = why;
        return std::nullopt;
    };
    if (fileSize < kEndRecordSize) return std::nullopt;
    const uint64_t tailSize = std::min<uint64_t>(fileSize, kEndRecordSize + 0xFFFF);
    std::string tail;
    if (!readAt(fd, fileSize - tailSize, static_cast<size_t>(tailSize), tail)) return std::nullopt;
    size_t end = std::string::npos;
    for (size_t at = tail.size() - kEndRecordSize + 1; at-- > 0;)
        if (le32(tail, at) == kEndRecord) {
            end = at;
            break;
        }
    if (end == std::string::npos) return std::nullopt;
    const uint16_t count = le16(tail, end + 10);
    const uint32_t directorySize = le32(tail, end + 12), statedStart = le32(tail, end + 16);
    // A Zip64 archive's true figures are in records this reader does not read.
    const bool zip64Locator = end >= kZip64LocatorSize && le32(tail, end - kZip64LocatorSize) == kZip64Locator;
    if (zip64Locator || count == 0xFFFF || directorySize == 0xFFFFFFFF || statedStart == 0xFFFFFFFF)
        return std::nullopt;
    const uint64_t endAt = fileSize - tailSize + end;
    if (directorySize > endAt) return damaged("its central directory is larger than the file");
    // Data put before the archive (a self-extractor) moves every offset.
    const uint64_t start = endAt - directorySize;
    if (statedStart > start) return damaged("its central directory is not where its end record says");
    const uint64_t shift = start - statedStart;

    std::string directory;
    if (!readAt(fd, start, directorySize, directory)) return std::nullopt;
    std::vector<ZipDirectoryEntry> entries;
    // Room for all at once (as many as the directory's bytes can hold): a
    // pack of thousands is not copied again at every growth.
    entries.reserve(std::min<size_t>(count, directory.size() / kDirectoryRecordSize));
    size_t at = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kDirectoryRecordSize > directory.size() || le32(directory, at) != kDirectoryRecord)
            return damaged(at == 0 ? "its central directory is damaged"
                                   : "its central directory holds fewer entries than its end record says");
        ZipDirectoryEntry e;
        e.madeOn = static_cast<uint8_t>(directory[at + 5]);
        e.flags = le16(directory, at + 8);
        e.method = le16(directory, at + 10);
        e.crc = le32(directory, at + 16);
        e.compressedSize = le32(directory, at + 20);
        e.size = le32(directory, at + 24);
        const uint16_t nameLength = le16(directory, at + 28), extraLength = le16(directory, at + 30),
                       commentLength = le16(directory, at + 32);
        e.externalAttributes = le32(directory, at + 38);
        e.localHeader = le32(directory, at + 42);
        const size_t next = at + kDirectoryRecordSize + nameLength + extraLength + commentLength;
        if (next > directory.size()) return damaged("its central directory is damaged");
        e.rawName = directory.substr(at + kDirectoryRecordSize, nameLength);
        // Unflagged names are in the maker's character set: code page 437 from
        // DOS, OS/2 and Windows, the system's own (UTF-8 today) elsewhere.
        const bool dosNames = e.madeOn == 0 || e.madeOn == 6 || e.madeOn == 11 || e.madeOn == 14;
        e.name = (e.flags & kUtf8Names) || !dosNames ? NameAsUtf8(e.rawName) : Cp437ToUtf8(e.rawName);
        readExtraFields(std::string_view(directory).substr(at + kDirectoryRecordSize + nameLength, extraLength), e,
                        e.size == 0xFFFFFFFF, e.compressedSize == 0xFFFFFFFF, e.localHeader == 0xFFFFFFFF);
        e.localHeader += shift;
        entries.push_back(std::move(e));
        at = next;
    }
    // Every byte of the directory is its records': more bytes than the count
    // of records fill is a count or a size that does not agree.
    if (at != directory.size()) return damaged("its central directory holds more than its end record says");
    // Offsets moved by data before the archive are taken only when the first
    // member's local header is where they then point.
    if (shift > 0) {
        const auto first = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.localHeader < b.localHeader;
        });
        std::string signature;
        if (first == entries.end() || !readAt(fd, first->localHeader, 4, signature) ||
            le32(signature, 0) != kLocalHeader)
            return damaged("its central directory is not where its end record says");
    }
    // In the order of their data; most archives list them so already.
    const auto byData = [](const ZipDirectoryEntry& a, const ZipDirectoryEntry& b) {
        return a.localHeader < b.localHeader;
    };
    if (!std::is_sorted(entries.begin(), entries.end(), byData))
        std::stable_sort(entries.begin(), entries.end(), byData);
    return entries;
}

bool ReadZipMemberData(ArchiveBytes& bytes, const ZipDirectoryEntry& entry, std::string& data, std::string& error) {
    const uint64_t fileSize = bytes.size();
    char header[kLocalHeaderSize];
    if (entry.localHeader + kLocalHeaderSize > fileSize || !bytes.read(entry.localHeader, header, kLocalHeaderSize) ||
        le32(std::string_view(header, kLocalHeaderSize), 0) != kLocalHeader) {
        error = "its local header is damaged";
        return false;
    }
    const std::string_view fields(header, kLocalHeaderSize);
    const uint64_t dataAt = entry.localHeader + kLocalHeaderSize + le16(fields, 26) + le16(fields, 28);
    if (dataAt > fileSize || entry.compressedSize > fileSize - dataAt) {
        error = "its data runs past the end of the archive";
        return false;
    }
    data.resize(static_cast<size_t>(entry.compressedSize));
    if (!bytes.read(dataAt, data.data(), data.size())) {
        error = "its data cannot be read";
        return false;
    }
    return true;
}

bool ReadZipMemberData(int fd, uint64_t fileSize, const ZipDirectoryEntry& entry, std::string& data,
                       std::string& error) {
    FileBytes bytes(fd, fileSize);
    return ReadZipMemberData(bytes, entry, data, error);
}

}  // namespace platform
