// An art pack's reading (ArtPack::Result) as bytes, and back: how the page's
// pack reader, a WebAssembly module of its own, hands what it read to the
// program. The reading is all there is in them: the pack's members with
// their bytes, the members left out, the refusal.
#pragma once

#include <string>
#include <string_view>

#include "packs/art_pack.h"

namespace platform {

struct ArtPackTransfer {
    static std::string Write(const ArtPack::Result& result);
    // What Write gave; bytes that are not (cut short, damaged) are Refused,
    // saying so.
    static ArtPack::Result Read(std::string_view bytes);
};

}  // namespace platform
