#include "joinform/screen_mouse.h"

#include "joinform/lib/mouse.h"

namespace joinform {

thread_local int16_t HeldPressIgnored = 0;

void IgnoreHeldPress() { HeldPressIgnored = 1; }

void ScreenMouseStatus(int16_t& x, int16_t& y, int16_t& left, int16_t& middle, int16_t& right) {
    MouseStatus(x, y, left, middle, right);
    if (HeldPressIgnored == 0) return;
    if (left == 1)
        left = 0;
    else
        HeldPressIgnored = 0;
}

}  // namespace joinform
