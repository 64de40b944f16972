// Code page 437, the PC's character set, as names from DOS archives use it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `bytes` in code page 437 as UTF-8. Bytes below 0x80 stay as they are (the
// control bytes too, so that a check for them still sees them).
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace platform
