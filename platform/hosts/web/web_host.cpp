// The web host: the PC in a browser page, on the page's own thread.
//
// The program runs as it does everywhere, in loops that poll and delay; the
// build's Asyncify lets a poll or a delay give the thread back to the
// browser and take up the program again later. Delays wait on the page's
// timers, a program that stands waiting for input waits for the page's next
// event, and a busy one yields for a moment at least once a display frame,
// so that the page stays responsive and shows what it draws.
//
// The page hands its events to the vanto_* functions below; they are queued
// and reach the PC at the program's next poll or delay, in their order.
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/hosts/host_factories.h"
#include "platform/hosts/pure/key_map.h"
#include "platform/hosts/pure/valid_utf8.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "platform/hosts/sleep_schedule.h"
#include "platform/services/running_pc.h"

// The page's side (web/page.js sets Module.vantoPage). Each call is one
// small step: show a picture, show or hide the page's pointer, wait.
EM_JS(void, PagePresent, (const uint8_t* rgba, int width, int height), {
    Module.vantoPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
EM_JS(void, PageShowPointer, (int shown), { Module.vantoPage.showPointer(!!shown); });
// What the picture shows, in words: the file and its record, as the
// window's title names it (UTF-8).
EM_JS(void, PageShowSubject, (const char* subject), { Module.vantoPage.showSubject(UTF8ToString(subject)); });
// Whether the page takes a picture now: it shows at most one per display
// frame, and asks for the newest (vanto_present) once it can show it.
EM_JS(int, PageTakesPicture, (), { return Module.vantoPage.takesPicture() ? 1 : 0; });
// Back to the browser for a moment: a message to ourselves comes back
// after the events and rendering already due, without a timer's delay. One
// channel serves every yield: a busy program yields a hundred times a
// second, and each new pair of ports is garbage whose collection would
// stop the program in the middle of its work.
EM_ASYNC_JS(void, PageYield, (), {
    await new Promise(function(resume) {
        var channel = Module.vantoYieldChannel;
        if (!channel) {
            channel = Module.vantoYieldChannel = new MessageChannel();
            channel.port1.onmessage = function() {
                var resumed = Module.vantoYieldResume;
                Module.vantoYieldResume = null;
                resumed();
            };
        }
        Module.vantoYieldResume = resume;
        channel.port2.postMessage(0);
    });
});
// Back to the browser until `ms` milliseconds have passed.
EM_ASYNC_JS(void, PageSleep, (int ms), {
    await new Promise(function(resume) { setTimeout(resume, ms); });
});
// Back to the browser until the page has an event for the PC, or `ms`
// milliseconds have passed.
EM_ASYNC_JS(void, PageWaitForEvent, (int ms), {
    await new Promise(function(resume) {
        var timer = setTimeout(function() { Module.vantoWake = null; resume(); }, ms);
        Module.vantoWake = function() { Module.vantoWake = null; clearTimeout(timer); resume(); };
    });
});

namespace platform {

namespace {

// Microseconds a busy program runs between yields: the page must have its
// thread at least once a display frame (16 ms), with room for the yield
// itself, in which the browser may draw a frame for several milliseconds.
// Each yield costs the program that time, so they are no more frequent.
constexpr uint64_t kBusyYield = 8000;
// A busy program's yields show its screen only once it has been busy for a
// display frame since it last waited: a picture sooner would be drawn over
// before the display could show it for a frame, and would cost the work
// that much (a screen mode just set resizes the canvas too). A program
// busy for longer is shown at every display frame, as before.
constexpr uint64_t kBusyPictureAfter = 16000;
constexpr uint32_t kPollsPerYieldCheck = 16;  // a power of two
constexpr uint32_t kQuietPollScale = 16;
// A program standing waiting for input waits for the page's events; it
// looks again now and then all the same.
constexpr int kIdleWaitMs = 250;
// A delay shorter than this is not waited: a browser's timer hardly waits
// so little, and every wait is a trip of the program's stack out to the
// page and back, which costs far more. The art's pacing asks again, for
// the time up to its deadline, and so keeps its rate; the programs' own
// delays are no shorter (5 ms and more).
constexpr uint64_t kShortestWait = 5000;

struct PageEvent {
    enum class Kind { Key, Move, Button } kind;
    int a = 0, b = 0;
    uint32_t text = 0;
};

class WebHost final : public Host {
public:
    WebHost();
    ~WebHost() override;

    uint64_t now() override { return static_cast<uint64_t>((emscripten_get_now() - start_) * 1000.0); }
    void sleep(uint64_t micros, DisplaySource& display, InputSink& input) override;
    void poll(const Idleness& idleness, DisplaySource& display, InputSink& input) override;
    bool realTime() const override { return true; }
    // A busy viewing's polls come here every few thousand characters, not
    // every few hundred: each is a call through the clock and a look at the
    // page's events, which the viewing's characters cost no more than.
    uint32_t quietPollScale() const override { return kQuietPollScale; }

    // From the page, while the program is suspended.
    void queue(const PageEvent& event) { events_.push_back(event); }
    void end() { ending_ = true; }
    // The program stands waiting for input, and nothing is on its way to it.
    bool waiting() const { return suspendedInPoll_ && events_.empty() && Pc().clock.standing(); }
    // The display as it is now, on the page, unless the page has it already.
    void presentNow() {
        if (!presented_ || Pc().drawSerial() != shownSerial_) present(Pc());
    }
    // When the program began to stand waiting, on the page's clock
    // (performance.now), or -1 while it does not.
    double standingSince() const { return waiting() ? standingSince_ : -1; }

    static WebHost* current;

private:
    void deliver(InputSink& input);
    // The end the page asked for, at a poll or delay.
    void endIfAsked() const {
        if (ending_) throw ProgramExit{0};
    }
    void yieldToPage(DisplaySource& display, InputSink& input);
    void presentIfDue(DisplaySource& display, bool picture = true);
    void present(DisplaySource& display);

    double start_ = emscripten_get_now();
    std::deque<PageEvent> events_;
    bool ending_ = false;
    bool suspendedInPoll_ = false;
    bool wasStanding_ = false;
    double standingSince_ = 0;

    uint32_t pollsSinceClock_ = 0;
    uint64_t lastYield_ = 0;
    uint64_t lastWait_ = 0;  // when the program last came back from waiting

    // Delays: the time a wait ran past its deadline is taken off the next
    // ones, so that a fade lasts as long as its delays add up to.
    SleepSchedule sleeps_;

    // What the page shows.
    bool presented_ = false;
    uint64_t shownSerial_ = 0;
    int pointerShown_ = -1;
    std::vector<uint8_t> rgba_;
    std::string subjectShown_;
};

WebHost* WebHost::current = nullptr;

WebHost::WebHost() {
    if (current) throw std::runtime_error("the page has a PC already");
    current = this;
}

WebHost::~WebHost() { current = nullptr; }

void WebHost::poll(const Idleness& idleness, DisplaySource& display, InputSink& input) {
    // The clock is read only where the program begins to stand.
    if (Pc().clock.standing() != wasStanding_) {
        wasStanding_ = !wasStanding_;
        if (wasStanding_) standingSince_ = emscripten_get_now();
    }
    endIfAsked();
    if (!events_.empty()) deliver(input);
    if (!idleness.timeRead) {
        // A busy viewing passes over most of its polls in batches, so that
        // the polls at which the machine's clock reads the time may come
        // many milliseconds apart: for its yields the host reads it itself
        // at every kPollsPerYieldCheck-th.
        if ((++pollsSinceClock_ & (kPollsPerYieldCheck - 1)) == 0 && now() - lastYield_ >= kBusyYield)
            yieldToPage(display, input);
        return;
    }
    const uint64_t t = idleness.time;
    if (!idleness.waiting) {
        if (t - lastYield_ >= kBusyYield) yieldToPage(display, input);
        return;
    }
    // Standing: show what changed, then give the page its thread until it
    // has something for the PC.
    presentIfDue(display);
    suspendedInPoll_ = true;
    PageWaitForEvent(kIdleWaitMs);
    suspendedInPoll_ = false;
    lastYield_ = lastWait_ = now();
    deliver(input);
    endIfAsked();
}

void WebHost::sleep(uint64_t micros, DisplaySource& display, InputSink& input) {
    endIfAsked();
    deliver(input);
    presentIfDue(display);
    if (micros < kShortestWait) return;
    const uint64_t deadline = sleeps_.deadline(now(), micros);
    // Whole milliseconds, the timers' unit; less than one left is let go.
    for (uint64_t t = now(); t + 1000 <= deadline; t = now()) {
        PageSleep(static_cast<int>((deadline - t) / 1000));
        endIfAsked();
        lastYield_ = lastWait_ = now();
        deliver(input);
    }
    sleeps_.ended(now(), deadline);
}

void WebHost::yieldToPage(DisplaySource& display, InputSink& input) {
    presentIfDue(display, now() - lastWait_ >= kBusyPictureAfter);
    suspendedInPoll_ = true;
    PageYield();
    suspendedInPoll_ = false;
    endIfAsked();
    lastYield_ = now();
    deliver(input);
}

void WebHost::deliver(InputSink& input) {
    while (!events_.empty()) {
        const PageEvent event = events_.front();
        events_.pop_front();
        switch (event.kind) {
            case PageEvent::Kind::Key:
                if (const auto key = PcKeyOfPress(event.a, event.b, event.text))
                    input.keyTyped(key->character, key->scanCode);
                break;
            case PageEvent::Kind::Move: input.pointerMoved(event.a, event.b); break;
            case PageEvent::Kind::Button:
                // A release the program has not yet seen the press of is
                // held back by the machine, so even the quickest tap counts.
                input.buttonChanged(event.a, event.b != 0);
                break;
        }
    }
}

void WebHost::presentIfDue(DisplaySource& display, bool picture) {
    const int pointer = display.pointerVisible() ? 1 : 0;
    if (pointer != pointerShown_) {
        pointerShown_ = pointer;
        PageShowPointer(pointer);
    }
    if (!picture || (presented_ && display.drawSerial() == shownSerial_)) return;
    if (!PageTakesPicture()) return;
    present(display);
}

void WebHost::present(DisplaySource& display) {
    shownSerial_ = display.drawSerial();
    presented_ = true;
    // Composed as the canvas takes it, four bytes a dot, with no picture
    // of three bytes a dot in between.
    const Machine& pc = Pc();
    int width = 0, height = 0;
    pc.video.composeRgba(pc.dac, rgba_, width, height);
    if (width == 0 || height == 0) return;
    PagePresent(rgba_.data(), width, height);
    // Said beside the picture it goes with.
    // A name that is no UTF-8 shows replacement characters, as in the title.
    std::string subject = ValidUtf8(display.subject());
    if (subject != subjectShown_) {
        subjectShown_ = std::move(subject);
        PageShowSubject(subjectShown_.c_str());
    }
}

}  // namespace

std::unique_ptr<Host> MakeWebHost(const std::string&) { return std::make_unique<WebHost>(); }

void EndWebRun() {
    if (WebHost::current) WebHost::current->end();
}

// The page has no PNG encoder of its own: its shots are the canvas's.
bool WritePng(const std::string&, const Frame&, std::string* error, bool, const std::vector<PngText>&) {
    if (error) *error = "the page makes its pictures from its canvas";
    return false;
}

}  // namespace platform

using platform::PageEvent;
using platform::WebHost;

// What the page hands to the PC. Positions are dots of the 640x480 picture;
// buttons 0 left, 1 right, 2 middle; a key is its position (a USB usage, as
// in platform/hosts/pure/key_map.h), its modifier bits (key_modifier there) and the one
// character it types (0 for none).
extern "C" {

EMSCRIPTEN_KEEPALIVE void vanto_key(int position, int modifiers, uint32_t text) {
    if (WebHost::current) WebHost::current->queue({PageEvent::Kind::Key, position, modifiers, text});
}

EMSCRIPTEN_KEEPALIVE void vanto_pointer(int x, int y) {
    if (WebHost::current)
        WebHost::current->queue({PageEvent::Kind::Move, std::clamp(x, 0, 639), std::clamp(y, 0, 479), 0});
}

EMSCRIPTEN_KEEPALIVE void vanto_button(int button, int down) {
    if (WebHost::current && button >= 0 && button <= 2)
        WebHost::current->queue({PageEvent::Kind::Button, button, down ? 1 : 0, 0});
}

EMSCRIPTEN_KEEPALIVE int vanto_waiting() { return WebHost::current && WebHost::current->waiting() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE double vanto_standing_since() {
    return WebHost::current ? WebHost::current->standingSince() : -1;
}

EMSCRIPTEN_KEEPALIVE void vanto_present() {
    if (WebHost::current) WebHost::current->presentNow();
}

}  // extern "C"
