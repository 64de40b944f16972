// The virtual PC: every device of the machine in one object.
//
// A program runs on the machine that a Session made current (Pc()); the
// services the programs are written against (platform/services/: the text
// screen, the graphics kernel, DOS, joinform's I/O library) work on it.
// Nothing of it outlives the session, so a test can build a fresh PC for
// every run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/devices/clock.h"
#include "platform/devices/dac.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/stop_signals.h"
#include "platform/devices/video_card.h"
#include "platform/hosts/host.h"
#include "platform/services/current_directory.h"
#include "platform/services/dos_names.h"
#include "platform/services/file_replacement.h"

namespace platform {

// The graphics kernel's drawing state.
struct GraphState {
    bool active = false;
    int result = 0;  // GraphResult
    int colour = 15;
    int fillColour = 15;
    int font = 0;          // 0 the 8x8 font, 1 Triplex, 2 Small
    int charSize = 1;
    double userScaleX = 0, userScaleY = 0;  // set by SetUserCharSize; 0 = none
    int cpX = 0, cpY = 0;  // current position
    VideoMode modeBefore = VideoMode::Text80x25;
};

// The text-screen unit's state. The colours are kept apart and put together
// when a cell is written: a viewer sets both for every character, and
// neither should have to wait for the other.
struct CrtState {
    int textColor = 7, textBackground = 0;
    uint8_t textAttr() const { return static_cast<uint8_t>(textColor | (textBackground << 4)); }
    int cursorX = 1, cursorY = 1;  // 1-based
};

// DOS's own state: the last directory-search error, joinform's file channel,
// the current directory and its DOS names as the last search gave them (a
// file is opened by the name it was listed under).
struct DosState {
    int dosError = 0;
    FileReplacement channel;
    CurrentDirectory directory;
    DosNames names;
};

// Ends the running program with an exit status. Thrown by Halt and by the
// host when the window is closed; caught by Session::run.
struct ProgramExit {
    int status;
};

class Machine final : public DisplaySource, public InputSink {
public:
    Machine(Host& host, DriverState mouseState);
    ~Machine() override;

    Dac dac;
    VideoCard video;
    Keyboard keyboard;
    MouseDriver mouse;
    GraphState graph;
    CrtState crt;
    DosState dos;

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

    // Called when the program ends, whatever the way: closes open files.
    std::function<void()> onExit;
    // Where the script's `shot FILE` goes.
    std::function<void(const std::string& file, Machine& pc)> shotHandler;
    void takeShot(const std::string& file) {
        if (shotHandler) shotHandler(file, *this);
    }
    // Called after every line joinform's file channel takes: lets a test act
    // in the middle of a section.
    std::function<void(Machine& pc)> lineObserver;
    // The status a closed window ends the program with: 0, or that of a
    // failure report waiting for its key, so that the failure is not lost.
    int closeStatus = 0;

    // What the title names: the art file open for reading (set by its
    // opening and closing), else the current folder once the program has
    // searched it for files.
    std::string openArtFile;
    bool searchedFolder = false;

    // DisplaySource
    const Frame& frame() override;
    const Frame& shownFrame() override;
    std::string subject() const override;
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
    Frame frame_;
    uint64_t frameSerial_ = ~0ull;
    Frame shown_;  // frame_ with the pointer
    uint64_t shownSerial_ = ~0ull;
    int shownX_ = -1, shownY_ = -1;
};

// The machine of the running session. Inline: every service and the
// viewer's per-character loop reach the machine through it.
namespace detail {
inline Machine* currentMachine = nullptr;
}  // namespace detail
inline Machine& Pc() { return *detail::currentMachine; }
inline void SetCurrentMachine(Machine* machine) { detail::currentMachine = machine; }

// End the program with `status` (the DOS exit code).
[[noreturn]] void Halt(int status);

}  // namespace platform
