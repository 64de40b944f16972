// Pictures of the display as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/host.h"

namespace platform {

// PNG of a frame: a palette image when it has at most 256 colours, else
// 8-bit RGB. On failure no file is left and `error` (when given) says why;
// `exclusive` refuses to replace an existing file.
bool WritePng(const std::string& file, const Frame& frame, std::string* error = nullptr, bool exclusive = false);
// The bytes WritePng writes for `frame`; false when it cannot be encoded.
bool EncodePng(const Frame& frame, std::vector<uint8_t>& out);

}  // namespace platform
