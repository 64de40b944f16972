// The mouse driver behind software interrupt 0x33, functions 0..3:
//
//   AX=0 reset        AX := 0xFFFF when installed (0 when it refuses),
//                     BX := 3 buttons; pointer hidden (counter -1), centred
//   AX=1 show         hide counter + 1 (never above 0); shown at 0
//   AX=2 hide         hide counter - 1
//   AX=3 status       BX := buttons (bit 0 left, 1 right, 2 middle),
//                     CX := column 0..639, DX := row 0..479
//
// Four driver states model what a PC may have installed; see DriverState.
//
// A tap (a press and its release that both come between two status calls,
// as a touchpad's do) is still reported once as a press, but only to a
// program that is reading the mouse: see MouseDriver::interrupt.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

enum class DriverState {
    Present,   // a working driver
    None,      // interrupt vector 0000:0000
    Dead,      // vector to an IRET (0xCF) byte
    Refusing,  // installed, but its reset answers AX 0
};

struct MouseRegisters {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// When a call is made: the program's time in microseconds and how many input
// polls it has made so far (both only grow).
struct MouseMoment {
    uint64_t micros = 0;
    uint64_t polls = 0;
};

class MouseDriver {
public:
    explicit MouseDriver(DriverState state = DriverState::Present) : state_(state) {}

    DriverState state() const { return state_; }
    bool installed() const { return state_ == DriverState::Present || state_ == DriverState::Refusing; }

    // Raise interrupt 0x33 at `moment`. Without an installed driver nothing
    // changes.
    //
    // A tap held back for the program is reported by a status call only when
    // the program has been reading the mouse all along: an earlier status
    // call came since the last reset, at most kReadingMicros and
    // kReadingPolls before this one. A program in its input loop reads the
    // buttons at every pass, a few polls and (at most, while its grid dims
    // and brightens) some 210 ms apart; one that views a file, reveals a logo
    // or fades reads none for longer, and a tap made meanwhile was not meant
    // for the screen it comes back to. A reset (function 0) forgets a held
    // tap, and the first status call after it reports none.
    void interrupt(MouseRegisters& regs, MouseMoment moment);
    static constexpr uint64_t kReadingMicros = 300000;
    static constexpr uint64_t kReadingPolls = 64;

    // From the host.
    void move(int x, int y);
    // A button as the desktop reports it. A release whose press no status
    // call has reported yet waits for the next one: a tap that comes and goes
    // between two polls of the program is still seen, once, as a press (see
    // interrupt for when it is not).
    void hostButton(int button, bool down);
    // A button put straight down or up, whether the program saw it or not.
    void setButton(int button, bool down);

    bool visible() const { return hideCounter_ >= 0 && installed(); }
    int x() const { return x_; }
    int y() const { return y_; }
    uint16_t buttons() const { return buttons_; }
    // Counts status calls that reported a button down (the script's click
    // releases its button once the program has seen the press).
    uint64_t pressesSeen() const { return pressesSeen_; }
    uint64_t statusCalls() const { return statusCalls_; }
    // Counts status calls whose buttons differed from the previous one: the
    // program has just seen a press or a release and has yet to act on it.
    uint64_t changesSeen() const { return changesSeen_; }
    uint64_t calls() const { return calls_; }

private:
    DriverState state_;
    int hideCounter_ = -1;
    int x_ = 320, y_ = 240;
    uint16_t buttons_ = 0;
    uint64_t pressesSeen_ = 0;
    uint64_t statusCalls_ = 0;
    uint64_t calls_ = 0;
    uint64_t changesSeen_ = 0;
    uint16_t lastReported_ = 0;
    uint16_t pressesUnreported_ = 0;  // down, and no status call has said so yet
    uint16_t releasesHeld_ = 0;       // released on the desktop, held down for the program
    std::optional<MouseMoment> lastStatus_;  // since the last reset

    // Lets go of the buttons whose release was held back.
    void dropHeldTaps();
};

}  // namespace platform
