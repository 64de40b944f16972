#include "platform/services/zip_legacy_member.h"

#include <zlib.h>

#include <algorithm>

#include "platform/services/zip_explode.h"
#include "platform/services/zip_unreduce.h"
#include "platform/services/zip_unshrink.h"

namespace platform {

bool IsLegacyZipMethod(uint16_t method) { return method >= 1 && method <= 6; }

ZipDecoded DecodeLegacyZipMember(const ZipDirectoryEntry& entry, std::string_view compressed) {
    const size_t size = static_cast<size_t>(entry.size);
    ZipDecoded decoded;
    if (entry.method == 1) decoded = Unshrink(compressed, size);
    else if (entry.method == 6) decoded = Explode(compressed, size, entry.flags);
    else if (IsLegacyZipMethod(entry.method)) decoded = Unreduce(compressed, size, entry.method - 1);
    else return ZipDecodeFailure("its compression method is not a legacy one");
    if (!decoded.ok()) return decoded;
    uLong crc = crc32(0, nullptr, 0);
    // zlib takes at most 4 GB at a time; members are far smaller, but the
    // loop keeps that true whatever the bound.
    for (size_t at = 0; at < decoded.bytes.size();) {
        const size_t n = std::min<size_t>(decoded.bytes.size() - at, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(decoded.bytes.data() + at), static_cast<uInt>(n));
        at += n;
    }
    if (crc != entry.crc) return ZipDecodeFailure("its CRC-32 does not match: the data is damaged");
    return decoded;
}

}  // namespace platform
