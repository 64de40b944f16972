// Member names of archives as UTF-8 text. Archives made on DOS name their
// members in code page 437; the names kept in an art pack are UTF-8, so that
// a title or a message shows them as they were meant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Code page 437 as UTF-8. Bytes below 0x80 stay as they are, control bytes
// too, so that a caller checking for them still finds them.
std::string Cp437ToUtf8(std::string_view bytes);

// The character code page 437 draws for `byte`: the glyphs of the control
// bytes too (☺ for 1, ♪ for 13, ⌂ for 127); 0 draws as a space.
char32_t Cp437Glyph(uint8_t byte);
// Bytes as a VGA draws them, every one its glyph, as UTF-8: text that never
// carries a control character to a terminal, a title or a page.
std::string Cp437GlyphsToUtf8(std::string_view bytes);
// UTF-8 as the bytes whose glyphs draw it, for the VGA's fonts; a character
// code page 437 has no glyph for (or a stray byte) is '?'.
std::string Utf8ToCp437Glyphs(std::string_view text);

bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at `at` in `text`, or 0 when
// it is ill-formed there (a stray byte, a truncated, overlong or surrogate
// sequence, a code point beyond U+10FFFF); `bad` then gets how many bytes
// the maximal ill-formed part covers, at least 1.
size_t WellFormedUtf8At(std::string_view text, size_t at, size_t& bad);

// Valid UTF-8 as it is, anything else read as code page 437.
std::string NameAsUtf8(std::string_view bytes);

}  // namespace platform
