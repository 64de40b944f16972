#include "platform/devices/machine.h"

#include <memory>

#include "platform/devices/pointer_arrow.h"

namespace platform {

Machine::Machine(Host& host, DriverState mouseState)
    : mouse(mouseState),
      clock(host, *this, Clock::Watched{video, dac, keyboard, mouse}),
      screenGoesWithTheProgram(host.screenGoesWithTheProgram()),
      host_(host) {
    // The PC starts in the 80x25 colour text mode.
    setBiosMode(VideoMode::Text80x25);
}

void Machine::reset(DriverState mouseState) {
    dac = Dac();
    video.reset();
    keyboard = Keyboard();
    mouse = MouseDriver(mouseState);
    // The clock's references stay those of this machine and its host.
    std::destroy_at(&clock);
    std::construct_at(&clock, host_, *this, Clock::Watched{video, dac, keyboard, mouse});
    closeStatus = 0;
    titleSubject = nullptr;
    shownArtRecord = nullptr;
    frameSerial_ = shownSerial_ = ~0ull;
    shownX_ = shownY_ = -1;
    setBiosMode(VideoMode::Text80x25);
}

void Machine::setBiosMode(VideoMode mode) {
    video.setMode(mode);
    video.palette = VideoCard::kBiosPalette;
    dac.loadStandard64();
}

Machine::~Machine() = default;

void Machine::waitForKey() {
    while (keyboard.empty()) inputPoll(true);
}

const Frame& Machine::frame() {
    const uint64_t serial = drawSerial();
    if (serial != frameSerial_) {
        video.compose(dac, frame_);
        frameSerial_ = serial;
    }
    return frame_;
}

const Frame& Machine::shownFrame() {
    const Frame& plain = frame();
    if (!pointerVisible() || plain.width != VideoCard::kPlanarWidth) return plain;
    if (shownSerial_ != frameSerial_ || shownX_ != mouse.x() || shownY_ != mouse.y()) {
        shown_ = plain;
        auto widened = [this](int attribute) {
            const Rgb& c = dac.reg(video.palette[attribute]);
            auto widen = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
            return Rgb8{widen(c.r), widen(c.g), widen(c.b)};
        };
        DrawPointerArrow(shown_, mouse.x(), mouse.y(), widened(15), widened(0));
        shownSerial_ = frameSerial_;
        shownX_ = mouse.x();
        shownY_ = mouse.y();
    }
    return shown_;
}

std::string Machine::subject() const { return titleSubject ? titleSubject() : std::string(); }

void Machine::keyTyped(uint8_t character, uint8_t scanCode) { keyboard.push(KeyStroke{character, scanCode}); }
void Machine::pointerMoved(int x, int y) { mouse.move(x, y); }
void Machine::buttonChanged(int button, bool down) { mouse.hostButton(button, down); }
void Machine::closeRequested() { throw ProgramExit{closeStatus}; }

}  // namespace platform
