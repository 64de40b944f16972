#include "platform/pc.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/pointer_arrow.h"
#include "platform/script.h"

namespace platform {

void Halt(int status) { throw ProgramExit{status}; }

Machine::Machine(Host& host, DriverState mouseState) : mouse(mouseState), host_(host), pollClock_(host.pollClock()) {
    // The PC starts in the 80x25 colour text mode.
    video.setMode(VideoMode::Text80x25);
    dac.loadStandard64();
    static constexpr uint8_t kTextPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int i = 0; i < 16; ++i) video.palette[i] = kTextPalette[i];
}

Machine::~Machine() = default;

void Machine::fullInputPoll(bool blocking) {
    endIfStopSignalled();
    // Reading an art file is work too: a viewer whose last character drew
    // nothing (a line end, a colour sequence) is not standing waiting. So is
    // a key just read, or a press or release just seen: the program has yet
    // to act on it.
    const uint64_t done = activity();
    const bool worked = done != activityAtLastPoll_;
    activityAtLastPoll_ = done;
    // A program stands waiting once a few polls in a row found nothing to
    // do: it may poll more than once between reading its input and acting.
    quietPolls_ = worked ? 0 : quietPolls_ + 1;
    standing_ = blocking || (keyboard.empty() && quietPolls_ >= kQuietPolls);
    if (script_ && (standing_ || script_->mayActWhileBusy(host_.now()))) script_->step(*this, standing_);
    scriptBusyActAt_ = script_ ? script_->busyActAt() : ~uint64_t{0};
    host_.poll(standing_ && keyboard.empty(), *this, *this);
}

void Machine::waitForKey() {
    while (keyboard.empty()) inputPoll(true);
}

void Machine::delay(uint32_t milliseconds) {
    endIfStopSignalled();
    host_.sleep(uint64_t{milliseconds} * 1000, *this, *this);
    if (delayObserver) delayObserver(*this);
    endIfStopSignalled();
}

void Machine::pace() {
    // Sleep in batches of about a millisecond, towards a deadline, so that the
    // rate holds however long each sleep really took.
    if (paceBatch_ == 1 && cps_ > 1000) paceBatch_ = cps_ / 1000;
    const uint64_t now = host_.now();
    paceDeadline_ += uint64_t{pacedCount_} * 1000000 / cps_;
    pacedCount_ = 0;
    if (paceDeadline_ + 100000 < now) paceDeadline_ = now;  // fell behind (a pause): start again
    if (paceDeadline_ > now) host_.sleep(paceDeadline_ - now, *this, *this);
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

std::string Machine::subject() const {
    if (!openArtFile.empty()) return openArtFile;
    if (!searchedFolder) return "";
    const CurrentDirectory& current = dos.directory;
    if (current.pack) return current.label;
    char* real = ::realpath(current.folder.empty() ? "." : current.folder.c_str(), nullptr);
    if (!real) return current.folder;
    const std::string folder = real;
    std::free(real);
    const size_t slash = folder.find_last_of('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return name.empty() ? folder : name;
}

void Machine::keyTyped(uint8_t character, uint8_t scanCode) { keyboard.push(KeyStroke{character, scanCode}); }
void Machine::pointerMoved(int x, int y) { mouse.move(x, y); }
void Machine::buttonChanged(int button, bool down) { mouse.hostButton(button, down); }
void Machine::closeRequested() { throw ProgramExit{closeStatus}; }

void Machine::endIfStopSignalled() {
    if (const int status = StopSignalStatus()) throw ProgramExit{status};
}

}  // namespace platform
