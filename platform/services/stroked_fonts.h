// The graphics kernel's two stroked fonts, Triplex and Small, from the
// Hershey fonts of Debian's hershey-fonts-data, embedded when the project is
// built.
//
// Sizes: `scaleX`, `scaleY` of 1.0 are the font's own size (character size 4
// of SetTextStyle, or SetUserCharSize 1,1,1,1): Triplex capitals are then 21
// dots high, Small capitals 6. Text is placed by its top-left corner, as the
// kernel's top-left justification wants: the top of a line's cell, which has
// some leading above the capitals. Only the characters 32..126 have glyphs;
// others are neither drawn nor counted.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

enum class StrokedFont { Triplex, Small };

using LineSink = std::function<void(int x1, int y1, int x2, int y2)>;

// Width in dots that `text` advances the current position by.
int StrokedTextWidth(StrokedFont font, std::string_view text, double scaleX);
// Height in dots of a line's cell, from its top to below the descenders.
int StrokedTextHeight(StrokedFont font, double scaleY);
// Draw `text` with its top-left corner at (x, y); every stroke goes to `line`
// as one segment in screen dots, rounded. The text takes StrokedTextWidth dots.
void DrawStrokedText(StrokedFont font, int x, int y, std::string_view text, double scaleX, double scaleY,
                     const LineSink& line);

}  // namespace platform
