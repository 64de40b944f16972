// The one box of every frame, button and field, and the one click test.
#pragma once

#include <cstdint>

namespace joinform {

// The edges of (x1, y1)-(x2, y2), corners included: left and bottom dark grey,
// top and right white (swapped when `inverted` is not 0); only the bottom-left
// corner keeps the left-and-bottom colour. `filled` exactly 1 also fills the
// inside in the background grey; otherwise the inside stays as it was. Does
// not touch the mouse pointer.
void BevelBox(const int16_t& x1, const int16_t& y1, const int16_t& x2, const int16_t& y2, const int16_t& inverted,
              const int16_t& filled);
// 1 when (px, py) lies in the rectangle, its edges included; 0 otherwise.
int16_t HitTest(const int16_t& px, const int16_t& py, const int16_t& x1, const int16_t& y1, const int16_t& x2,
                const int16_t& y2);

}  // namespace joinform
