// Reduce, ZIP methods 2 to 5 (PKZIP 0.9): bytes coded by what follows what
// ("follower sets" of up to 32 bytes for each byte), then repeats coded
// after the marker byte 144 with a length and a distance of up to 512,
// 1024, 2048 or 4096 bytes for the compression factors 1 to 4.
#pragma once

#include <cstddef>
#include <string_view>

#include "packs/zip_decoded.h"

namespace platform {

// Decodes `compressed`, reduced with `factor` (1..4: the method less 1),
// into exactly `size` bytes. Any input is safe: damaged data gives an error,
// never a read or write outside the buffers.
ZipDecoded Unreduce(std::string_view compressed, size_t size, int factor);

}  // namespace platform
