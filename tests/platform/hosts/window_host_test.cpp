// The window host on SDL's dummy video driver: real time, presenting, and
// the desktop's keys, pointer and close mapped into the PC.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/devices/host.h"
#include "platform/devices/machine.h"
#include "platform/hosts/host_factories.h"
#include "platform/hosts/session.h"
#include "support/test_support.h"

using namespace platform;

namespace {

constexpr const char* kTitle = "window host test";

class FakeDisplay final : public DisplaySource {
public:
    explicit FakeDisplay(int width = 640, int height = 480) {
        frame_.width = width;
        frame_.height = height;
        frame_.rgb.assign(static_cast<size_t>(width) * height * 3, 0x40);
    }
    const Frame& frame() override {
        ++frames;
        return frame_;
    }
    uint64_t drawSerial() const override { return serial; }
    const Frame& shownFrame() override { return frame(); }
    bool pointerVisible() const override { return true; }
    int pointerX() const override { return 639; }
    int pointerY() const override { return 479; }
    std::string subject() const override { return subjectText; }

    uint64_t serial = 1;
    int frames = 0;
    std::string subjectText;

private:
    Frame frame_;
};

struct Closed {};

class RecordingInput final : public InputSink {
public:
    void keyTyped(uint8_t character, uint8_t scanCode) override { keys.push_back({character, scanCode}); }
    void pointerMoved(int x, int y) override { moves.push_back({x, y}); }
    void buttonChanged(int button, bool down) override { buttons.push_back({button, down ? 1 : 0}); }
    void closeRequested() override { throw Closed{}; }

    std::vector<std::pair<int, int>> keys, moves, buttons;
};

class WindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        host = MakeWindowHost(kTitle);
        window = findWindow();
        ASSERT_NE(window, nullptr);
    }

    static SDL_Window* findWindow() {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id);
                w && std::strcmp(SDL_GetWindowTitle(w), (std::string("VaNtO ") + kTitle).c_str()) == 0)
                return w;
        return nullptr;
    }

    // Events reach the sink at the next pump; sleeps of a few milliseconds
    // wait for them (more than one on a loaded machine, where a sleep's
    // deadline may pass before it pumped).
    void deliver(SDL_Event event) {
        push(event);
        handleAll(display, input);
    }
    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
    }
    void handleAll(DisplaySource& source, InputSink& sink) {
        for (int tries = 0; tries < 100; ++tries) {
            host->sleep(5000, source, sink);
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) break;
        }
    }
    void key(SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = SDL_GetWindowID(window);
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        deliver(event);
    }
    void text(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(window);
        std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
        deliver(event);
    }
    void motion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(window);
        event.motion.x = x;
        event.motion.y = y;
        deliver(event);
    }
    SDL_Event buttonEvent(Uint8 button, Uint8 state) const {
        SDL_Event event{};
        event.type = state == SDL_PRESSED ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(window);
        event.button.button = button;
        event.button.state = state;
        return event;
    }

    FakeDisplay display;
    RecordingInput input;
    std::unique_ptr<Host> host;
    SDL_Window* window = nullptr;
};

TEST_F(WindowHostTest, OpensAResizable4To3WindowOnARealClock) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w * 3, h * 4);
    EXPECT_GE(w, 640);
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(host->realTime());

    host->poll(Idleness{}, display, input);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t before = host->now();
    host->sleep(20000, display, input);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EXPECT_GE(host->now() - before, 20000u);
    // The sleep showed the display: the frame was read once, as it had not changed.
    EXPECT_EQ(display.frames, 1);

    // A changed display is shown again, no sooner than a frame later.
    display.serial = 2;
    host->sleep(20000, display, input);
    EXPECT_EQ(display.frames, 2);
}

TEST_F(WindowHostTest, ShowsEveryFrameSize) {
    uint64_t serial = 10;
    for (auto [w, h] : {std::pair{720, 400}, std::pair{320, 200}, std::pair{640, 480}}) {
        FakeDisplay sized(w, h);
        sized.serial = ++serial;
        host->sleep(20000, sized, input);
        EXPECT_EQ(sized.frames, 1) << w << "x" << h;
    }
}

TEST_F(WindowHostTest, AnIdleProgramSleepsInsteadOfSpinning) {
    // Polled through the machine's clock, whose idle rule the host goes by:
    // once the clock finds the program waiting, a poll waits for an event
    // for a few milliseconds instead of returning at once. Counted in polls
    // (a load on the machine only makes them fewer); the share of a core an
    // idle window takes is measured by tools/measure-window.sh.
    Machine pc(*host, DriverState::Present);
    const uint64_t start = host->now();
    while (!pc.clock.idleness().waiting && host->now() - start < 5'000'000) pc.clock.poll();
    ASSERT_TRUE(pc.clock.idleness().waiting);
    const uint64_t waitingAt = host->now();
    long polls = 0;
    while (host->now() - waitingAt < 100'000) {
        pc.clock.poll();
        ++polls;
    }
    EXPECT_LT(polls, 2000) << "polls in 100 ms of a waiting program";
}

TEST_F(WindowHostTest, KeysBecomePcCodes) {
    struct Case {
        SDL_Scancode code;
        SDL_Keycode sym;
        Uint16 mod;
        int character, scan;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 13, 0x1C},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 13, 0x1C},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 27, 0x01},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 8, 0x0E},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 9, 0x0F},
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0, 72},
        {SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 0, 80},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 0, 75},
        {SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, 0, 77},
        {SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, 0, 71},
        {SDL_SCANCODE_END, SDLK_END, KMOD_NONE, 0, 79},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0, 83},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, 0, 73},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, 0, 81},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, 0, 82},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0, 59},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, 0, 68},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0, 72},  // keypad without Num Lock
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 3, 0x2E},
    };
    for (const Case& c : cases) {
        input.keys.clear();
        key(c.code, c.sym, c.mod);
        ASSERT_EQ(input.keys.size(), 1u) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(input.keys[0], (std::pair{c.character, c.scan})) << SDL_GetScancodeName(c.code);
    }
    // Printable characters come as text, with the scan code of the key that typed them.
    input.keys.clear();
    key(SDL_SCANCODE_A, SDLK_a);
    text("a");
    text("\xC3\xA4\xC3\x9F");  // "äß" in code page 437
    text("\xE2\x82\xAC");      // a euro sign has no code there
    EXPECT_EQ(input.keys, (std::vector<std::pair<int, int>>{{'a', 0x1E}, {132, 0}, {225, 0}}));
    // Alt+Enter switches the window to full screen and types nothing.
    input.keys.clear();
    key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(input.keys.empty());
}

TEST_F(WindowHostTest, ThePointerMovesOverThe640x480Picture) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    motion(w / 2, h / 2);
    motion(w + 100, h + 100);
    motion(-5, -5);
    EXPECT_EQ(input.moves, (std::vector<std::pair<int, int>>{{320, 240}, {639, 479}, {0, 0}}));

    deliver(buttonEvent(SDL_BUTTON_RIGHT, SDL_PRESSED));
    EXPECT_EQ(input.buttons, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(WindowHostTest, ATapInOneBatchOfEventsIsSeenByAProgramReadingTheMouseOnly) {
    // A touchpad tap: the press and its release reach the PC in one pump.
    // Both are handled before the program reads the mouse, however slow
    // the machine is.
    struct Case {
        const char* name;
        uint16_t callBefore;  // the driver call the program made before the tap
        bool seen;
    };
    for (const Case& c : {Case{"in the program's input loop", 3, true}, Case{"just after a reset", 0, false}}) {
        Machine pc(*host, DriverState::Present);
        MouseRegisters before{c.callBefore, 0, 0, 0};
        pc.mouseInterrupt(before);
        for (Uint8 state : {SDL_PRESSED, SDL_RELEASED}) push(buttonEvent(SDL_BUTTON_LEFT, state));
        handleAll(pc, pc);
        MouseRegisters first{3, 0, 0, 0}, second{3, 0, 0, 0};
        pc.mouseInterrupt(first);
        pc.mouseInterrupt(second);
        EXPECT_EQ(first.bx & 1, c.seen ? 1 : 0) << c.name << ": the press";
        EXPECT_EQ(second.bx & 1, 0) << c.name << ": then the release";
    }
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheProgramAndLeavesTheHostUsable) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(host->sleep(5000, display, input), Closed);
    display.serial = 5;
    const int shown = display.frames;
    host->sleep(20000, display, input);
    // At least the frame of the new picture: a loaded machine may take
    // longer than the sleep, and show it again at the next frame.
    EXPECT_GE(display.frames, shown + 1);
}

TEST_F(WindowHostTest, TheTitleNamesTheProgramAndWhatItShows) {
    host->sleep(20000, display, input);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VaNtO window host test");
    display.subjectText = "LOGO.ANS";
    host->sleep(20000, display, input);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VaNtO window host test \u2014 LOGO.ANS");
}

TEST_F(WindowHostTest, CtrlF5SavesThePictureWithoutTypingAndSaysWhereForThreeSeconds) {
    testing_support::ScratchDirectory dir;
    const std::string home = dir.path();
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    ::mkdir((home + "/Pictures").c_str(), 0700);
    const std::string program = "window host test";
    display.subjectText = "art";
    key(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL);
    key(SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
    EXPECT_TRUE(input.keys.empty());
    const std::string second = home + "/Pictures/" + program + "-002.png";
    EXPECT_EQ(dir.read("Pictures/" + program + "-001.png").substr(1, 3), "PNG");
    EXPECT_EQ(dir.read("Pictures/" + program + "-002.png").substr(1, 3), "PNG");
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "VaNtO window host test \u2014 saved " + second);
    // F5 alone is the program's.
    key(SDL_SCANCODE_F5, SDLK_F5);
    EXPECT_EQ(input.keys, (std::vector<std::pair<int, int>>{{0, 63}}));
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3100))
        host->sleep(20000, display, input);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "VaNtO window host test \u2014 art");
}

}  // namespace
