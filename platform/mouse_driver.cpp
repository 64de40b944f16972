#include "platform/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::interrupt(MouseRegisters& regs) {
    if (!installed()) return;
    ++calls_;
    switch (regs.ax) {
        case 0:
            hideCounter_ = -1;
            regs.ax = state_ == DriverState::Refusing ? 0 : 0xFFFF;
            regs.bx = 3;
            break;
        case 1:
            hideCounter_ = std::min(hideCounter_ + 1, 0);
            break;
        case 2:
            --hideCounter_;
            break;
        case 3:
            ++statusCalls_;
            regs.bx = buttons_;
            regs.cx = static_cast<uint16_t>(x_);
            regs.dx = static_cast<uint16_t>(y_);
            if (buttons_ != 0) ++pressesSeen_;
            if (buttons_ != lastReported_) ++changesSeen_;
            lastReported_ = buttons_;
            break;
        default:
            break;
    }
}

void MouseDriver::move(int x, int y) {
    x_ = std::clamp(x, 0, 639);
    y_ = std::clamp(y, 0, 479);
}

void MouseDriver::setButton(int button, bool down) {
    const uint16_t bit = button == 0 ? 1 : button == 1 ? 2 : 4;
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

}  // namespace platform
