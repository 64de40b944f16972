// The virtual PC: every device of the machine in one object.
//
// A program runs on the machine that a Session made running; the services
// the programs are written against (platform/services/: the text screen, the
// graphics kernel, DOS, joinform's I/O library) work on it and keep their
// own state beside it. Nothing of it outlives the session, so a test can
// build a fresh PC for every run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/devices/clock.h"
#include "platform/devices/dac.h"
#include "platform/devices/host.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/stop_signals.h"
#include "platform/devices/video_card.h"

namespace platform {

// Ends the running program with an exit status. Thrown by Halt and by the
// host when the window is closed; caught by Session::run.
struct ProgramExit {
    int status;
};

class Machine final : public DisplaySource, public InputSink {
public:
    Machine(Host& host, DriverState mouseState);
    ~Machine() override;
    // The PC as it is made on the same host, for another run: every device
    // as new, the video card's memories kept rather than made again.
    void reset(DriverState mouseState);

    Dac dac;
    VideoCard video;
    Keyboard keyboard;
    MouseDriver mouse;

    Clock clock;

    // Input poll: every KeyPressed, ReadKey, PollKey and mouse status call
    // comes through here. `blocking` says the program cannot go on without
    // input (ReadKey with nothing typed).
    void inputPoll(bool blocking = false) { clock.poll(blocking); }
    // Interrupt 0x33 as both programs raise it: a status call is an input
    // poll, then the driver answers.
    void mouseInterrupt(MouseRegisters& regs) {
        if (regs.ax == 3) inputPoll();
        mouse.interrupt(regs, MouseMoment{clock.now(), clock.polls()});
    }
    // Wait until a key code is in the buffer.
    void waitForKey();
    // The BIOS's video mode set (interrupt 0x10, function 0): the card in
    // `mode`, its palette registers and the colour registers as the BIOS
    // loads them.
    void setBiosMode(VideoMode mode);

    // The status a closed window ends the program with: 0, or that of a
    // failure report waiting for its key, so that the failure is not lost.
    int closeStatus = 0;
    // Whether the screen is gone with the program (Host::screenGoesWithTheProgram).
    const bool screenGoesWithTheProgram;

    // What the window's title names (DisplaySource::subject); "" without it.
    std::function<std::string()> titleSubject;
    // The record of the art file it reads (DisplaySource::artRecord).
    std::function<std::optional<SauceRecord>()> shownArtRecord;

    // DisplaySource
    const Frame& frame() override;
    const Frame& shownFrame() override;
    std::string subject() const override;
    std::optional<SauceRecord> artRecord() const override {
        return shownArtRecord ? shownArtRecord() : std::nullopt;
    }
    uint64_t drawSerial() const override { return video.serial() + dac.changes(); }
    // The arrow belongs to the 640x480 screens, where the programs use the
    // mouse; over art in the other modes it is not drawn.
    bool pointerVisible() const override {
        return mouse.visible() && video.mode() == VideoMode::Planar640x480;
    }
    int pointerX() const override { return mouse.x(); }
    int pointerY() const override { return mouse.y(); }

    // InputSink
    void keyTyped(uint8_t character, uint8_t scanCode) override;
    void pointerMoved(int x, int y) override;
    void buttonChanged(int button, bool down) override;
    void closeRequested() override;

private:
    Host& host_;
    Frame frame_;
    uint64_t frameSerial_ = ~0ull;
    Frame shown_;  // frame_ with the pointer
    uint64_t shownSerial_ = ~0ull;
    int shownX_ = -1, shownY_ = -1;
};

}  // namespace platform
