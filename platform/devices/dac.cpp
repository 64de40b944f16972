#include "platform/devices/dac.h"

namespace platform {

const std::array<Rgb, 16> kStandardColours = {{
    {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21},
    {63, 63, 63},
}};

void Dac::setReg(int index, Rgb colour) {
    colour.r &= 63;
    colour.g &= 63;
    colour.b &= 63;
    regs_[index & 0xFF] = colour;
    ++changes_;
}

void Dac::loadStandard64() {
    // Register bits: 0 blue, 1 green, 2 red (2/3 intensity), 3 blue, 4 green, 5 red (1/3).
    for (int i = 0; i < 64; ++i) {
        auto level = [i](int high, int low) {
            return static_cast<uint8_t>(((i >> high) & 1) * 42 + ((i >> low) & 1) * 21);
        };
        setReg(i, Rgb{level(2, 5), level(1, 4), level(0, 3)});
    }
}

void Dac::loadStandard16() {
    for (int i = 0; i < 16; ++i) setReg(i, kStandardColours[i]);
}

void Dac::clear() {
    regs_.fill(Rgb{});
    ++changes_;
}

}  // namespace platform
