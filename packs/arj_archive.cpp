/*
 * Walks an ARJ archive front to back and turns its members into an art pack. OpenArjPack reads the
 * main header, then loops: readHeader checks one header and yields where its data begins, the
 * listing decides whether the member is wanted, and decodeMember produces and checks its bytes.
 * One running offset ties the steps together, passing from header to data to next header, so each
 * header must be read before the one after it can be found. Damage to a header refuses the whole
 * pack, since the place of the next one is then unknown, while damage to a member's data costs
 * that member alone.
 */
#include "packs/arj_archive.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "packs/arj_decode.h"
#include "packs/crc32.h"
#include "packs/art_pack_listing.h"
#include "packs/text/member_name_text.h"

namespace platform {

namespace {

constexpr uint8_t kHeaderId[2] = {0x60, 0xEA};
// Also sizes readHeader's stack buffer, so a header's size must be checked against it before the
// read.
constexpr size_t kMaxBasicHeader = 2600;
constexpr size_t kFixedFields = 30;  // the basic header's fields before its names

// Header flags.
constexpr uint8_t kGarbled = 0x01;     // encrypted with a password
constexpr uint8_t kVolume = 0x04;      // continued in the next volume
constexpr uint8_t kExtFile = 0x08;     // continues a member of the volume before
// File types.
constexpr uint8_t kBinary = 0, kText = 1, kMainHeader = 2, kDirectory = 3, kVolumeLabel = 4, kChapterLabel = 5;
// Host systems whose names are in the PC's code page: MS-DOS, OS/2, Windows.
// Other hosts' names are taken as UTF-8 when they are.
constexpr uint8_t kCodePageHosts[] = {0, 5, 10, 11};

// Sizes and CRC are the archive's own claims until OpenArjPack and decodeMember test them; the
// name is still in the host's raw bytes.
struct Header {
    uint8_t hostOs = 0, flags = 0, method = 0, fileType = 0;
    uint32_t compressedSize = 0, originalSize = 0, crc = 0;
    std::string name;
    uint64_t dataOffset = 0;  // where the member's data begins
};

// Little-endian: the bytes 01 02 00 00 give 513. The last byte is cast before its shift because,
// as a promoted int, 0x80 or more would reach the sign bit.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t crc32Of(const uint8_t* p, size_t n) {
    return Crc32(std::string_view(reinterpret_cast<const char*>(p), n));
}

// End is the id followed by a size of 0, the bytes 60 EA 00 00. Running out of bytes before that
// is Damaged.
enum class Read { Header, End, Damaged };

// The header at `offset`, which moves past it and its extended headers.
Read readHeader(ArchiveBytes& bytes, uint64_t& offset, Header& h, std::string& why) {
    uint8_t start[4];
    if (!bytes.read(offset, start, 4)) {
        why = "the archive ends before its last header";
        return Read::Damaged;
    }
    if (start[0] != kHeaderId[0] || start[1] != kHeaderId[1]) {
        why = "a header is missing where one should begin";
        return Read::Damaged;
    }
    const size_t size = le16(start + 2);
    if (size == 0) return Read::End;
    if (size < kFixedFields || size > kMaxBasicHeader) {
        why = "a header has an impossible size";
        return Read::Damaged;
    }
    uint8_t basic[kMaxBasicHeader + 4];
    if (!bytes.read(offset + 4, basic, size + 4)) {
        why = "the archive ends inside a header";
        return Read::Damaged;
    }
    // The CRC follows the `size` bytes it covers, hence the read of size + 4. It is compared
    // before any field is used.
    if (crc32Of(basic, size) != le32(basic + size)) {
        why = "a header's check sum does not match";
        return Read::Damaged;
    }
    // The first byte says where the names begin, so a header with more than 30 bytes of fields
    // still has its name found.
    const size_t fieldsSize = basic[0];
    if (fieldsSize < kFixedFields || fieldsSize > size) {
        why = "a header has an impossible size";
        return Read::Damaged;
    }
    h.hostOs = basic[3];
    h.flags = basic[4];
    h.method = basic[5];
    h.fileType = basic[6];
    h.compressedSize = le32(basic + 12);
    h.originalSize = le32(basic + 16);
    h.crc = le32(basic + 20);
    // The name and then the comment, each ending in a zero byte.
    const auto* names = reinterpret_cast<const char*>(basic + fieldsSize);
    const size_t namesSize = size - fieldsSize;
    const size_t nameEnd = std::find(names, names + namesSize, '\0') - names;
    // With no names at all, nameEnd and namesSize are both 0 and the header is refused here.
    // Otherwise the second search starts at most at the end of the names, never past it.
    if (nameEnd == namesSize || std::find(names + nameEnd + 1, names + namesSize, '\0') == names + namesSize) {
        why = "a header's name is not ended";
        return Read::Damaged;
    }
    h.name.assign(names, nameEnd);
    // Id and size, basic part, CRC: a basic part of 40 bytes moves the offset by 48. An empty
    // extended list adds 2, putting the data 50 bytes after the header's start.
    offset += 4 + size + 4;
    // Extended headers are checked and stepped over; their contents go unused. Each round advances
    // the offset.
    for (;;) {
        uint8_t extendedSize[2];
        if (!bytes.read(offset, extendedSize, 2)) {
            why = "the archive ends inside a header";
            return Read::Damaged;
        }
        offset += 2;
        const size_t n = le16(extendedSize);
        if (n == 0) break;
        std::string extended(n + 4, '\0');
        auto* e = reinterpret_cast<uint8_t*>(extended.data());
        if (!bytes.read(offset, e, n + 4)) {
            why = "the archive ends inside a header";
            return Read::Damaged;
        }
        if (crc32Of(e, n) != le32(e + n)) {
            why = "an extended header's check sum does not match";
            return Read::Damaged;
        }
        offset += n + 4;
    }
    h.dataOffset = offset;
    return Read::Header;
}

// Why the pack cannot be read whole, from any header's flags; null if it can.
const char* unreadable(const Header& h) {
    if (h.flags & kGarbled) return "it is encrypted (garbled with a password)";
    // The continuation flag counts on members only; on the main header it is ignored.
    if (h.flags & kVolume || (h.fileType != kMainHeader && h.flags & kExtFile))
        return "it is one volume of a multi-volume archive";
    return nullptr;
}

// A member's data, as its decoder pulls it.
class MemberInput : public CompressedInput {
public:
    MemberInput(ArchiveBytes& bytes, uint64_t offset, uint64_t size) : bytes_(bytes), offset_(offset), left_(size) {}
    size_t read(uint8_t* out, size_t n) override {
        n = static_cast<size_t>(std::min<uint64_t>(n, left_));
        // A failed read looks like the end of the data, so the decoder reports a stream that ends
        // early.
        if (n == 0 || !bytes_.read(offset_, out, n)) return 0;
        offset_ += n;
        left_ -= n;
        return n;
    }

private:
    ArchiveBytes& bytes_;
    uint64_t offset_, left_;
};

// The member's bytes, or false with the reason it is left out.
bool decodeMember(ArchiveBytes& bytes, const Header& h, std::string& out, std::string& why) {
    if (h.method == 0) {
        if (h.compressedSize != h.originalSize) {
            why = "its stored size and its size differ";
            return false;
        }
        out.assign(h.originalSize, '\0');
        if (!bytes.read(h.dataOffset, out.data(), out.size())) {
            why = "it cannot be read";
            return false;
        }
    } else {
        MemberInput input(bytes, h.dataOffset, h.compressedSize);
        if (!DecodeArj(h.method, input, h.originalSize, out, why)) return false;
    }
    if (crc32Of(reinterpret_cast<const uint8_t*>(out.data()), out.size()) != h.crc) {
        why = "its data is damaged (bad CRC-32)";
        return false;
    }
    return true;
}

}  // namespace

bool StartsLikeArj(ArchiveBytes& bytes) {
    uint8_t id[2];
    return bytes.read(0, id, 2) && id[0] == kHeaderId[0] && id[1] == kHeaderId[1];
}

ArtPack::Result OpenArjPack(ArchiveBytes& bytes) {
    if (!StartsLikeArj(bytes)) return ArtPack::Result{};
    ArtPackListing listing;
    uint64_t offset = 0;
    Header main;
    std::string why;
    const Read first = readHeader(bytes, offset, main, why);
    // An End here leaves `why` empty, so it gets the missing-header message.
    if (first != Read::Header || main.fileType != kMainHeader)
        listing.refuse("corrupt archive: " + (first == Read::Damaged ? why : "its main header is missing"));
    else if (const char* cannot = unreadable(main))
        listing.refuse(cannot);
    while (!listing.refused()) {
        Header h;
        const Read r = readHeader(bytes, offset, h, why);
        if (r == Read::End) break;
        if (r == Read::Damaged) {
            listing.refuse("corrupt archive: " + why);
            break;
        }
        if (const char* cannot = unreadable(h)) {
            listing.refuse(cannot);
            break;
        }
        const bool codePage = std::find(std::begin(kCodePageHosts), std::end(kCodePageHosts), h.hostOs) !=
                              std::end(kCodePageHosts);
        const std::string name = codePage ? Cp437ToUtf8(h.name) : NameAsUtf8(h.name);
        // With data at 1000 in a file of 1500 bytes, a compressed size of 500 passes and 501
        // refuses the pack.
        if (h.compressedSize > bytes.size() - h.dataOffset) {
            listing.refuse("corrupt archive: the archive ends inside the data of " + PrintableBytes(name));
            break;
        }
        // Moved before the member is judged, so every `continue` below resumes at the next header.
        offset = h.dataOffset + h.compressedSize;
        // Labels name the disk or a chapter, not a place in the archive's tree.
        if (h.fileType == kVolumeLabel || h.fileType == kChapterLabel) continue;
        std::optional<ArtPackListing::Wanted> wanted = listing.admit(name, h.fileType == kDirectory);
        if (listing.refused()) break;
        if (!wanted) continue;
        if (h.fileType != kBinary && h.fileType != kText) {
            listing.leaveOut(*wanted, "it is not a regular file");
            continue;
        }
        // Asked before decoding, because decodeMember allocates the full size the header claims,
        // which 32 bits let approach 4 GB.
        if (!listing.fits(*wanted, h.originalSize)) break;
        std::string member;
        if (decodeMember(bytes, h, member, why)) listing.keep(std::move(*wanted), std::move(member));
        else listing.leaveOut(*wanted, why);
    }
    return listing.finish();
}

}  // namespace platform
