/*
 * Draws a two-colour frame with four line calls and tests points against the same inclusive
 * corners, so one set of coordinates serves both; neither function keeps state.
 */
#include "joinform/bevel_box.h"

#include "platform/services/graphics_keyboard_files.h"

namespace joinform {

namespace {

constexpr int kDarkGrey = 8, kWhite = 15, kBackgroundGrey = 7;

}  // namespace

void BevelBox(const int16_t& x1, const int16_t& y1, const int16_t& x2, const int16_t& y2, const int16_t& inverted,
              const int16_t& filled) {
    const int leftBottom = inverted == 0 ? kDarkGrey : kWhite;
    const int topRight = inverted == 0 ? kWhite : kDarkGrey;
    // Top and right come last, so only the bottom-left corner keeps the
    // left-and-bottom colour.
    platform::DrawLine(x1, y1, x1, y2, leftBottom);
    // Ends one dot short, at 359 for a box from 300 to 360; the right edge supplies the corner
    // (x2, y2).
    platform::DrawLine(x1, y2, static_cast<int16_t>(x2 - 1), y2, leftBottom);
    platform::DrawLine(x1, y1, x2, y1, topRight);
    platform::DrawLine(x2, y1, x2, y2, topRight);
    // Inset by one dot so the fill, coming last, spares the edges.
    if (filled == 1)
        platform::FillBox(static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y1 + 1), static_cast<int16_t>(x2 - 1),
                          static_cast<int16_t>(y2 - 1), kBackgroundGrey);
}

int16_t HitTest(const int16_t& px, const int16_t& py, const int16_t& x1, const int16_t& y1, const int16_t& x2,
                const int16_t& y2) {
    // Corners must be ordered: if x1 exceeds x2 or y1 exceeds y2, no point hits.
    return (x1 <= px && px <= x2 && y1 <= py && py <= y2) ? 1 : 0;
}

}  // namespace joinform
