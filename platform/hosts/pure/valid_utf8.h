// Text for the desktop, which takes only well-formed UTF-8 (a window title's
// _NET_WM_NAME): names on disk may be any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// `text` with every ill-formed sequence (a stray byte, a truncated, overlong
// or surrogate sequence, a code point beyond U+10FFFF) replaced by U+FFFD,
// one for each maximal ill-formed part as Unicode recommends. Well-formed
// text comes back unchanged.
std::string ValidUtf8(std::string_view text);

// The next code point of UTF-8 text; malformed bytes give 0xFFFD.
uint32_t NextCodePoint(const char*& text);

}  // namespace platform
