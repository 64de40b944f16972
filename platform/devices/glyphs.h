// The PC's code-page-437 character shapes, taken from Debian's console fonts
// when the project is built, and embedded in the programs.
#pragma once

#include <cstdint>

namespace platform::glyphs {

// 16 rows of 8 dots, bit 7 = leftmost dot.
const uint8_t* Vga8x16(uint8_t code);
// 8 rows of 8 dots, bit 7 = leftmost dot.
const uint8_t* Vga8x8(uint8_t code);

}  // namespace platform::glyphs
