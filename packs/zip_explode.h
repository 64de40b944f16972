// Implode, ZIP method 6 (PKZIP 1.x): repeats found in a 4 KB or 8 KB window,
// coded with two or three Shannon-Fano trees (literal bytes, lengths,
// distances) stored before the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "packs/zip_decoded.h"

namespace platform {

// The general-purpose bits that shape an imploded member.
constexpr uint16_t kImplodeWindow8K = 1 << 1;      // else 4 KB
constexpr uint16_t kImplodeLiteralTree = 1 << 2;   // three trees, else two

// Decodes `compressed` into exactly `size` bytes, as `flags` (the member's
// general-purpose bits) say it was imploded. Any input is safe: damaged data
// gives an error, never a read or write outside the buffers.
ZipDecoded Explode(std::string_view compressed, size_t size, uint16_t flags);

}  // namespace platform
