#include "platform/devices/mouse_driver.h"

#include <algorithm>

namespace platform {

void MouseDriver::dropHeldTaps() {
    buttons_ &= static_cast<uint16_t>(~releasesHeld_);
    releasesHeld_ = 0;
    pressesUnreported_ = 0;
}

void MouseDriver::interrupt(MouseRegisters& regs, MouseMoment moment) {
    if (!installed()) return;
    ++calls_;
    switch (regs.ax) {
        case 0:
            dropHeldTaps();
            lastStatus_.reset();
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
        case 3: {
            const bool reading = lastStatus_ && moment.micros - lastStatus_->micros <= kReadingMicros &&
                                 moment.polls - lastStatus_->polls <= kReadingPolls;
            if (!reading) dropHeldTaps();
            lastStatus_ = moment;
            ++statusCalls_;
            regs.bx = buttons_;
            regs.cx = static_cast<uint16_t>(x_);
            regs.dx = static_cast<uint16_t>(y_);
            if (buttons_ != 0) ++pressesSeen_;
            if (buttons_ != lastReported_) ++changesSeen_;
            lastReported_ = buttons_;
            pressesUnreported_ = 0;
            buttons_ &= static_cast<uint16_t>(~releasesHeld_);
            releasesHeld_ = 0;
            break;
        }
        default:
            break;
    }
}

void MouseDriver::move(int x, int y) {
    x_ = std::clamp(x, 0, 639);
    y_ = std::clamp(y, 0, 479);
}

namespace {

uint16_t ButtonBit(int button) { return button == 0 ? 1 : button == 1 ? 2 : 4; }

}  // namespace

void MouseDriver::hostButton(int button, bool down) {
    const uint16_t bit = ButtonBit(button);
    // Without a driver no status call ever comes to report a press.
    if (!installed()) return setButton(button, down);
    if (down) {
        if (!(buttons_ & bit)) pressesUnreported_ |= bit;
        buttons_ |= bit;
        releasesHeld_ &= static_cast<uint16_t>(~bit);
    } else if (pressesUnreported_ & bit) {
        releasesHeld_ |= bit;
    } else {
        buttons_ &= static_cast<uint16_t>(~bit);
    }
}

void MouseDriver::setButton(int button, bool down) {
    const uint16_t bit = ButtonBit(button);
    buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
    pressesUnreported_ &= static_cast<uint16_t>(~bit);
    releasesHeld_ &= static_cast<uint16_t>(~bit);
}

}  // namespace platform
