// VGA DAC: the 256 colour registers.
//
//   port 0x3C8  write: register number for the next writes to 0x3C9
//   port 0x3C9  write: red, green, blue in turn (low 6 bits kept); after the
//               third component the register number moves on by one
//
// A register change is visible at once on every dot drawn with it, because
// the display is composed through the registers when it is shown.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;  // 0..63 each
    bool operator==(const Rgb&) const = default;
};

class Dac {
public:
    // Inline: a 256-colour palette is loaded through these ports whenever
    // the overview's screen is cleared.
    void writePort(uint16_t port, uint8_t value) {
        if (port == 0x3C8) {
            writeIndex_ = value;
            component_ = 0;
        } else if (port == 0x3C9) {
            latch_[component_] = value & 63;
            if (++component_ == 3) {
                regs_[writeIndex_++] = Rgb{latch_[0], latch_[1], latch_[2]};
                ++changes_;
                component_ = 0;
            }
        }
    }
    const Rgb& reg(int index) const { return regs_[index & 0xFF]; }
    void setReg(int index, Rgb colour);

    // The EGA-compatible 64 colours (rgbRGB bits) in registers 0..63.
    void loadStandard64();
    // The standard 16 colours in registers 0..15.
    void loadStandard16();
    void clear();

    uint64_t changes() const { return changes_; }

private:
    std::array<Rgb, 256> regs_{};
    uint8_t writeIndex_ = 0;
    int component_ = 0;
    uint8_t latch_[3] = {0, 0, 0};
    uint64_t changes_ = 0;
};

// The standard 16 text colours as (r, g, b) 0..63.
extern const std::array<Rgb, 16> kStandardColours;

}  // namespace platform
