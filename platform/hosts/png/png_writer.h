// Pictures of the display as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devices/host.h"

// libpng's own, for SetPngTexts.
struct png_struct_def;
struct png_info_def;

namespace platform {

// A text chunk of a PNG: a keyword (1 to 79 Latin-1 characters, such as
// "Title" or "Author") and its text, UTF-8 (written as tEXt when it is
// ASCII, else as iTXt).
struct PngText {
    std::string key, text;
};
// PNG of a frame: a palette image when it has at most 256 colours, else
// 8-bit RGB, with `texts` before the dots. On failure no file is left and
// `error` (when given) says why; `exclusive` refuses to replace an existing
// file.
bool WritePng(const std::string& file, const Frame& frame, std::string* error = nullptr, bool exclusive = false,
              const std::vector<PngText>& texts = {});
// The bytes WritePng writes for `frame`, with `texts` before the dots; false
// when it cannot be encoded.
bool EncodePng(const Frame& frame, std::vector<uint8_t>& out, const std::vector<PngText>& texts = {});
// Puts `texts` into a PNG being written (before png_write_info) by libpng.
void SetPngTexts(::png_struct_def* png, ::png_info_def* info, const std::vector<PngText>& texts);

}  // namespace platform
