#include "joinform/lib/mouse.h"

namespace joinform {

thread_local MouseModuleState MouseModule;

void ResetMouseModule() { MouseModule = MouseModuleState{}; }

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;
constexpr uint8_t kInterruptReturn = 0xCF;  // IRET: a vector that leads nowhere

// The interrupt-vector entry of 0x33 is zero or points at an IRET.
bool vectorLeadsNowhere() {
    using platform::PeekByte;
    const auto segment = static_cast<uint16_t>(PeekByte(0, 0xCF) * 256 + PeekByte(0, 0xCE));
    const auto offset = static_cast<uint16_t>(PeekByte(0, 0xCD) * 256 + PeekByte(0, 0xCC));
    return (segment == 0 && offset == 0) || PeekByte(segment, offset) == kInterruptReturn;
}

void callFunction(int16_t function) {
    int16_t bx = 0, cx = 0, dx = 0;
    MouseCall(function, bx, cx, dx);
}

}  // namespace

void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    MouseModuleState& m = MouseModule;
    if (m.MouseChecked == 0 && vectorLeadsNowhere()) {
        m.MousePresent = 0;
        m.MouseChecked = 1;
    }
    if (m.MouseChecked == 1 && m.MousePresent == 0) return;
    platform::RegisterRecord& r = m.registers;
    r.ax = static_cast<uint16_t>(ax);
    r.bx = static_cast<uint16_t>(bx);
    r.cx = static_cast<uint16_t>(cx);
    r.dx = static_cast<uint16_t>(dx);
    platform::CallInterrupt(kMouseInterrupt, r);
    ax = static_cast<int16_t>(r.ax);
    bx = static_cast<int16_t>(r.bx);
    cx = static_cast<int16_t>(r.cx);
    dx = static_cast<int16_t>(r.dx);
    // The first call to reach the driver, its reset, decides for the run.
    if (m.MouseChecked == 0) {
        m.MousePresent = r.ax != 0 ? 1 : 0;
        m.MouseChecked = 1;
    }
}

void MouseReset() { callFunction(0); }
void MouseShow() { callFunction(1); }
void MouseHide() { callFunction(2); }

void MouseStatus(int16_t& x, int16_t& y, int16_t& left, int16_t& middle, int16_t& right) {
    MouseModuleState& m = MouseModule;
    m.statusAx = 3;
    MouseCall(m.statusAx, m.statusBx, x, y);
    // Bit 0 left, bit 1 right, bit 2 middle; any other word leaves the three as they were.
    if (m.statusBx < 0 || m.statusBx > 7) return;
    left = m.statusBx & 1;
    right = (m.statusBx >> 1) & 1;
    middle = (m.statusBx >> 2) & 1;
}

}  // namespace joinform
