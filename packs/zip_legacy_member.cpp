/*
 * Picks a member's decoder by its method number and holds the result against the directory's
 * CRC-32; a method outside 1 to 6 fails before anything is decoded.
 */
#include "packs/zip_legacy_member.h"

#include "packs/crc32.h"
#include "packs/zip_explode.h"
#include "packs/zip_unreduce.h"
#include "packs/zip_unshrink.h"

namespace platform {

bool IsLegacyZipMethod(uint16_t method) { return method >= 1 && method <= 6; }

ZipDecoded DecodeLegacyZipMember(const ZipDirectoryEntry& entry, std::string_view compressed) {
    const size_t size = static_cast<size_t>(entry.size);
    ZipDecoded decoded;
    // With 1 and 6 taken first, the range test leaves 2 to 5, whose factor is the method less 1:
    // method 3 gives 2.
    if (entry.method == 1) decoded = Unshrink(compressed, size);
    else if (entry.method == 6) decoded = Explode(compressed, size, entry.flags);
    else if (IsLegacyZipMethod(entry.method)) decoded = Unreduce(compressed, size, entry.method - 1);
    else return ZipDecodeFailure("its compression method is not a legacy one");
    if (!decoded.ok()) return decoded;
    if (Crc32(decoded.bytes) != entry.crc) return ZipDecodeFailure("its CRC-32 does not match: the data is damaged");
    return decoded;
}

}  // namespace platform
