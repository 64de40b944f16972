// The headless host: no window and no real time. It lends the PC no time of
// its own, so the machine's clock keeps a virtual one, which moves only by
// the program's delays and by 10 microseconds at every input poll: a run is
// the same on every machine and takes no real time.
#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"

namespace platform {

namespace {

// No real time: the machine's clock keeps a virtual one. Nobody watches, so
// a pause for the eye takes no time at all.
class HeadlessHost final : public Host {
public:
    bool realTime() const override { return false; }
    uint64_t now() override { return 0; }
    void sleep(uint64_t, DisplaySource&, InputSink&) override {}
    void pause(uint64_t, DisplaySource&, InputSink&) override {}
    void poll(const Idleness&, DisplaySource&, InputSink&) override {}
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace platform
