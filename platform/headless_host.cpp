// The headless host: no window, and a clock of its own that moves only by
// the program's delays and pauses and by 10 microseconds at every input poll,
// so that a run is the same on every machine and takes no real time.
#include "platform/session.h"

namespace platform {

namespace {

class HeadlessHost final : public Host {
public:
    uint64_t now() override { return clock_; }
    void sleep(uint64_t micros, DisplaySource&, InputSink&) override { clock_ += micros; }
    void poll(bool, DisplaySource&, InputSink&) override { clock_ += kPollMicros; }
    bool virtualClock() const override { return true; }
    uint64_t* pollClock() override { return &clock_; }

private:
    uint64_t clock_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace platform
