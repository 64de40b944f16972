#include "ansiview/viewer.h"
#include "platform/services/graphics_kernel.h"
#include "platform/services/text_screen.h"

namespace ansiview {

using namespace platform;

void GradientBox(int16_t x, int16_t y, int16_t w, int16_t h, int16_t first, int16_t last, uint8_t ascending) {
    // Rings of one dot around the box, innermost first. Nothing is normalised:
    // a negative width or height draws exactly what the formulas give (the
    // paging arrows and the highlight bar are drawn that way).
    const int rings = last - first + 1;
    for (int i = 1; i <= rings; ++i) {
        SetColor(ascending == 1 ? first + i - 1 : last - i + 1);
        const int16_t left = static_cast<int16_t>(x - i), top = static_cast<int16_t>(y - i);
        const int16_t right = static_cast<int16_t>(x + w + i), bottom = static_cast<int16_t>(y + h + i);
        Line(left, top, right, top);
        Line(left, top, left, bottom);
        Line(left, bottom, right, bottom);
        Line(right, top, right, bottom);
    }
    SetFillStyle(1, ascending != 0 ? first : last);
    Bar(x, y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h));
}

void SetDacEntry(int index, int red, int green, int blue) {
    PortOut(0x3C8, static_cast<uint8_t>(index));
    PortOut(0x3C9, static_cast<uint8_t>(red));
    PortOut(0x3C9, static_cast<uint8_t>(green));
    PortOut(0x3C9, static_cast<uint8_t>(blue));
}

}  // namespace ansiview
