// The one seam between the virtual PC and whatever shows it.
//
// A host owns the desktop's real time (when it has one), its input devices
// and the picture on it. The programs never see a host: they speak to the
// PC's services, and the machine's clock talks to the host at every input
// poll, wait and delay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packs/sauce_record.h"

namespace platform {

// The display as it looks at one moment, composed through the colour
// registers. Components are 8-bit, already widened from the DAC's 6 bits.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, row by row
};

// What the host reports back into the PC.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void keyTyped(uint8_t character, uint8_t scanCode) = 0;
    // Pointer position in dots of the 640x480 picture (the host scales).
    virtual void pointerMoved(int x, int y) = 0;
    // button: 0 left, 1 right, 2 middle.
    virtual void buttonChanged(int button, bool down) = 0;
    // The person closed the window: the program ends at once, with status 0
    // (or that of a failure report waiting for its key).
    virtual void closeRequested() = 0;
};

// What the host may read to show the PC. Valid only during the call it is
// passed to.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    virtual const Frame& frame() = 0;       // composed on demand, without the pointer
    // The display as the screen shows it: frame() with the pointer drawn in.
    virtual const Frame& shownFrame() = 0;
    virtual uint64_t drawSerial() const = 0;  // changes whenever video memory, mode or DAC change
    virtual bool pointerVisible() const = 0;
    virtual int pointerX() const = 0;
    virtual int pointerY() const = 0;
    // What the program shows, for a window's title: the file it reads, the
    // folder it lists, or "" for nothing in particular.
    virtual std::string subject() const = 0;
    // The SAUCE record of the art file it reads, for what a picture of it
    // says; nullopt for none.
    virtual std::optional<SauceRecord> artRecord() const { return std::nullopt; }
};

// The machine clock's answer, at an input poll, to whether the program
// stands idle: the one rule every host goes by.
//
// A program stands once a few polls in a row found nothing to do and no key
// waits (the clock's `standing`). Once it has stood so for kWaitGrace
// without a break, it is `waiting`: a host with real time may then block at
// its polls until an event comes, instead of burning a core. The time is
// read only at one poll in kPollsPerTimeRead of a program that is not
// waiting (reading it at every poll would cost a busy viewer more than its
// work), and at every poll of one that is.
struct Idleness {
    static constexpr uint32_t kPollsPerTimeRead = 256;  // a power of two
    static constexpr uint64_t kWaitGrace = 10000;       // microseconds

    bool standing = false;
    // Whether the clock read the time at this poll, and what it read.
    bool timeRead = false;
    uint64_t time = 0;
    bool waiting = false;
    // Since when (at the latest time read) the program has stood.
    uint64_t standingSince = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Whether the host lends the PC the desktop's real time (window, page).
    // A host without it (headless) leaves time to the machine's clock, which
    // keeps a virtual one: now() is then never asked, and sleep() is called
    // only for a program's Delay, after the clock has moved.
    virtual bool realTime() const = 0;
    // The host's time in microseconds.
    virtual uint64_t now() = 0;
    // How many times the clock's usual batch of polls a busy program on real
    // time passes over before one reaches the host: more for a host that
    // every poll costs a trip out of the program (the page).
    virtual uint32_t quietPollScale() const { return 1; }
    // Let real time pass. The display may be presented meanwhile, but the
    // sleep never becomes longer because of it.
    virtual void sleep(uint64_t micros, DisplaySource& display, InputSink& input) = 0;
    // A pause a program makes only for the person watching (a reveal's
    // rhythm): slept where someone watches; a host that nobody watches lets
    // it pass at once.
    virtual void pause(uint64_t micros, DisplaySource& display, InputSink& input) { sleep(micros, display, input); }
    // Whether what the PC's screen shows is gone once the program ends (a
    // window closes with it): a failure report is then held on the screen
    // until a key, where the person sees it.
    virtual bool screenGoesWithTheProgram() const { return false; }
    // The program ended with `status`; the host is destroyed next.
    virtual void ended(int status) { (void)status; }
    // Called at every input poll that the machine's clock does not pass
    // over, with the clock's answer on how idle the program stands.
    virtual void poll(const Idleness& idleness, DisplaySource& display, InputSink& input) = 0;
};

}  // namespace platform
