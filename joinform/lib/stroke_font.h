// joinform's own stroke font and the routine that writes every text.
#pragma once

#include <cstdint>
#include <string>

namespace joinform {

// Draws `text` with the bottom-left corner of its first cell at (x, y).
// Lower-case letters are drawn at `size`, everything else at size + 1;
// `weight` extra copies, each a dot further right, make the strokes heavier.
void StrokeText(const int16_t& x, const int16_t& y, const int16_t& size, const int16_t& weight,
                const std::string& text, const int16_t& colour, const int16_t& angle);

}  // namespace joinform
