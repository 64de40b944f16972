// Opening an art pack in the browser page: the pack's bytes are handed to
// the page's pack reader, a WebAssembly module of its own (web/pack_reader.cpp)
// that the page loads at the first file that may be a pack, and its answer
// is the pack. The program itself holds no archive reader.
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "packs/art_pack.h"
#include "packs/art_pack_transfer.h"

// The page's side (web/page.js): the reader's answer for the file at
// `path`, in memory the caller frees, its length in `length`; null when
// the page has no pack reader loaded.
EM_JS(char*, PageReadPack, (const char* path, size_t* length), {
    const answer = Module.vantoPage.readPack(UTF8ToString(path));
    if (!answer) return 0;
    const at = _malloc(answer.length || 1);
    HEAPU8.set(answer, at);
    HEAPU32[length >> 2] = answer.length;
    return at;
});

namespace platform {

// The page's reader decodes every member.
ArtPack::Result ArtPack::Open(const std::string& path, const DecodeFilter&) {
    size_t length = 0;
    const std::unique_ptr<char, decltype(&std::free)> answer(PageReadPack(path.c_str(), &length), &std::free);
    if (!answer) {
        Result none;
        none.outcome = Outcome::NoReader;
        none.error = "the page's pack reader is not loaded";
        return none;
    }
    return ArtPackTransfer::Read(std::string_view(answer.get(), length));
}

}  // namespace platform
