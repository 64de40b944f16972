// joinform's own stroke font and the routine that writes every text.
//
// A glyph stands on a cell 8 units wide and 12 high, the pen starting at its
// bottom-left corner on the baseline and ending 8 units to the right. At
// scale s a cell is 2s by 3s dots, and a character advances 2s + weight + 2
// dots (a space 2s + 2, a character without a glyph 2).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace joinform {

// Draws `text` with the bottom-left corner of its first cell at (x, y).
// Lower-case letters are drawn at `size`, everything else at size + 1;
// `weight` extra copies, each a dot further right, make the strokes heavier.
// Leaves the pen after the last gap and the scale at 4; does not touch the
// mouse pointer.
void StrokeText(const int16_t& x, const int16_t& y, const int16_t& size, const int16_t& weight,
                const std::string& text, const int16_t& colour, const int16_t& angle);

// The command string of a character's glyph, looked up upper-cased; empty
// when the character has none.
std::string_view GlyphStrokes(char character);

}  // namespace joinform
