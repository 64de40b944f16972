// The one box of every frame, button and field, and the one click test.
#pragma once

#include <cstdint>

namespace joinform {

void BevelBox(const int16_t& x1, const int16_t& y1, const int16_t& x2, const int16_t& y2, const int16_t& inverted,
              const int16_t& filled);
int16_t HitTest(const int16_t& px, const int16_t& py, const int16_t& x1, const int16_t& y1, const int16_t& x2,
                const int16_t& y2);

}  // namespace joinform
