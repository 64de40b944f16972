// Shrink, ZIP method 1 (PKZIP 1.x): LZW with codes of 9 to 13 bits whose
// width the compressor raises with the control code 256,1, and a partial
// clearing (256,2) that frees every leaf of the code tree for re-use,
// lowest code first.
#pragma once

#include <cstddef>
#include <string_view>

#include "packs/zip_decoded.h"

namespace platform {

// Decodes `compressed` into exactly `size` bytes. Any input is safe: damaged
// data gives an error, never a read or write outside the buffers. `size` is
// the caller's bound on what is allocated.
ZipDecoded Unshrink(std::string_view compressed, size_t size);

}  // namespace platform
