// Bytes from outside (names, script lines) as a message shows them: the one
// form of every message, `\x1b` for a byte that is not printable.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Printable ASCII as it is, a backslash doubled (so that an escape is never
// ambiguous), every other byte as \xNN in lower-case hex. With
// `keepHighBytes` the bytes from 0x80 up stay as they are, for text that is
// UTF-8 already (a pack's member names).
std::string Escaped(std::string_view bytes, bool keepHighBytes = false);

// Names as a message shows them: Escaped, their UTF-8 kept.
inline std::string PrintableBytes(std::string_view raw) { return Escaped(raw, true); }

}  // namespace platform
