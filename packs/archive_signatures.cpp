#include "packs/archive_signatures.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kTarHeader = 512;
// A ZIP's end record lies within its last 22 bytes and a comment of up to
// 64 KB.
constexpr uint64_t kZipEndReach = 22 + 65535;

uint64_t littleEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

// An LZMA stream's header (lzma_alone): a properties byte below 225, then a
// dictionary size and the data's size. Taken as one when either of the two
// is the kind a compressor writes: a dictionary of one or two bits set, a
// size unknown (all ones) or below 2^48.
bool mayBeLzma(const unsigned char* head) {
    if (head[0] >= 225) return false;
    const uint64_t dictionary = littleEndian(head + 1, 4), size = littleEndian(head + 5, 8);
    return std::popcount(dictionary) <= 2 || size == ~uint64_t{0} || size < (uint64_t{1} << 48);
}

// A tar header: a checksum field of octal digits, spaces and NULs with at
// least one digit, or a block of zeros (an empty archive's end).
bool mayBeTar(ArchiveBytes& bytes) {
    if (bytes.size() < kTarHeader) return false;
    unsigned char header[kTarHeader];
    if (!bytes.read(0, header, kTarHeader)) return true;
    if (std::all_of(header, header + kTarHeader, [](unsigned char c) { return c == 0; })) return true;
    bool digit = false;
    for (int i = 148; i < 156; ++i) {
        const unsigned char c = header[i];
        if (c >= '0' && c <= '7') digit = true;
        else if (c != ' ' && c != 0) return false;
    }
    return digit;
}

bool hasZipEndRecord(ArchiveBytes& bytes) {
    const uint64_t reach = std::min<uint64_t>(bytes.size(), kZipEndReach);
    std::string tail(static_cast<size_t>(reach), '\0');
    if (!bytes.read(bytes.size() - reach, tail.data(), tail.size())) return true;
    return tail.find(std::string("PK\x05\x06", 4)) != std::string::npos;
}

}  // namespace

const char* UnreadArchiveFormat(ArchiveBytes& bytes) {
    unsigned char head[8] = {};
    const size_t n = bytes.size() < sizeof head ? static_cast<size_t>(bytes.size()) : sizeof head;
    if (!bytes.read(0, head, n)) return nullptr;
    const auto starts = [&](const char* magic, size_t length, size_t at = 0) {
        return at + length <= n && std::memcmp(head + at, magic, length) == 0;
    };
    if (starts("-lh", 3, 2) || starts("-lz", 3, 2)) return "an LHA archive";
    if (starts("7z\xBC\xAF\x27\x1C", 6)) return "a 7z archive";
    if (starts("Rar!\x1A\x07", 6)) return "a RAR archive";
    if (starts("MSCF", 4)) return "a CAB archive";
    if (starts("\x1F\x8B", 2)) return "a gzip-compressed file";
    if (starts("BZh", 3)) return "a bzip2-compressed file";
    if (starts("\xFD" "7zXZ", 5)) return "an xz-compressed file";
    if (starts("\x28\xB5\x2F\xFD", 4)) return "a zstd-compressed file";
    if (starts("\x1F\x9D", 2)) return "a compress'd file";
    char ustar[5];
    if (bytes.read(257, ustar, 5) && std::memcmp(ustar, "ustar", 5) == 0) return "a tar archive";
    return nullptr;
}

bool MayBeArchive(ArchiveBytes& bytes) {
    if (bytes.size() < kHead) return true;
    unsigned char head[kHead];
    if (!bytes.read(0, head, kHead)) return true;
    const auto starts = [&](const char* magic, size_t length, size_t at = 0) {
        return std::memcmp(head + at, magic, length) == 0;
    };
    // A ZIP, a self-extracting program (DOS or Windows, or ELF), an old
    // RAR, lzip, a zstd skippable frame, any LHA level.
    if (starts("PK", 2) || starts("MZ", 2) || starts("\x7F" "ELF", 4) || starts("RE~^", 4) || starts("LZIP", 4) ||
        ((head[0] & 0xF0) == 0x50 && starts("\x2A\x4D\x18", 3, 1)) || starts("-l", 2, 2))
        return true;
    return UnreadArchiveFormat(bytes) || mayBeLzma(head) || mayBeTar(bytes) || hasZipEndRecord(bytes);
}

}  // namespace platform
