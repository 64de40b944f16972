// An art pack opened with its members decoded on several threads at once:
// each thread reads the whole listing and decodes the members no other
// thread has taken when it comes to them, and the shares are joined. The
// result is the one ArtPack::Open gives. An ARJ pack, which its reader
// decodes whole, is read on one thread.
#pragma once

#include <string>

#include "packs/art_pack.h"

namespace platform {

// ArtPack::Open(path) on up to `threads` threads. When the shares disagree
// (a member that could not be decoded, a bound passed, a pack refused) or no
// thread can be started, the pack is read again on this thread alone, so
// that what is left out, and why, is exactly what ArtPack::Open says.
ArtPack::Result OpenArtPackInParallel(const std::string& path, int threads);

}  // namespace platform
