// The CRC-32 of ZIP and ARJ (the polynomial 0xEDB88320, reflected, as
// PKWARE's APPNOTE gives it), in every build, the page's too.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The CRC-32 of `bytes`, carried on from `crc` (that of the bytes before).
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace platform
