// The viewer's mouse, through the driver's interrupt 0x33. Without a driver
// every call leaves its registers alone, so no button is ever down.
#include "ansiview/viewer.h"
#include "platform/services/dos.h"

namespace ansiview {

const HotZone ZoneTable[8] = {
    {94, 194, 122, 20, 'S'},  {14, 294, 142, 22, 'A'}, {14, 324, 142, 22, 'L'}, {494, 414, 72, 20, 27},
    {314, 192, 62, 20, 'E'},  {180, 260, 306, 112, 32}, {349, 384, 8, 12, 'M'}, {325, 384, 8, 12, 'K'},
};

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
    platform::Registers regs{ax, bx, cx, dx};
    platform::Intr(0x33, regs);
    ax = regs.ax;
    bx = regs.bx;
    cx = regs.cx;
    dx = regs.dx;
}

namespace {
void call(uint16_t function) {
    uint16_t ax = function, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
}
}  // namespace

void MouseReset() { call(0); }
void MouseShow() { call(1); }
void MouseHide() { call(2); }

// The registers go in holding the caller's values and a button state no
// driver gives, so that without a driver nothing changes.
void MouseStatus(int16_t& x, int16_t& y, bool& left, bool& middle, bool& right) {
    uint16_t ax = 3, bx = 0xFFFF, cx = static_cast<uint16_t>(x), dx = static_cast<uint16_t>(y);
    MouseCall(ax, bx, cx, dx);
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(dx);
    if (bx <= 7) {
        left = bx & 1;
        right = (bx >> 1) & 1;
        middle = (bx >> 2) & 1;
    }
}

bool MouseButtonDown() {
    uint16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MouseCall(ax, bx, cx, dx);
    return bx != 0;
}

void MouseWaitRelease() {
    while (MouseButtonDown()) {
    }
}

}  // namespace ansiview
