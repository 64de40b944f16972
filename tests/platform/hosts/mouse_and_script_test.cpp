// The four mouse-driver states, and the input script as a person's hands.
#include <gtest/gtest.h>

#include "platform/services/running_pc.h"
#include "platform/hosts/script.h"
#include "platform/services/dos.h"
#include "platform/services/graphics_keyboard_files.h"
#include "platform/services/text_screen.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;

TEST(MouseDriver, TheFourStatesAsInterruptAndVectorSeeThem) {
    struct Case {
        DriverState state;
        uint16_t vectorSegment, vectorOffset;
        int entryByte;  // -1: no entry to look at
        uint16_t resetAx;
        bool answersStatus;
    };
    const Case cases[] = {
        {DriverState::Present, 0xC800, 0x0040, 0xEB, 0xFFFF, true},
        {DriverState::None, 0, 0, -1, 0, false},
        {DriverState::Dead, 0xF000, 0xFF53, 0xCF, 0, false},
        {DriverState::Refusing, 0xC800, 0x0040, 0xEB, 0, true},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.mouse = c.state;
        auto result = RunHeadless([&] {
            const uint16_t offset = PeekByte(0, 0xCC) | PeekByte(0, 0xCD) << 8;
            const uint16_t segment = PeekByte(0, 0xCE) | PeekByte(0, 0xCF) << 8;
            EXPECT_EQ(segment, c.vectorSegment);
            EXPECT_EQ(offset, c.vectorOffset);
            if (c.entryByte >= 0) {
                EXPECT_EQ(PeekByte(segment, offset), c.entryByte);
            }
            RegisterRecord regs;
            regs.ax = 0;
            regs.bx = 0x1234;
            CallInterrupt(0x33, regs);
            EXPECT_EQ(regs.ax, c.resetAx) << "reset";
            EXPECT_EQ(regs.bx, c.answersStatus ? 3 : 0x1234) << "buttons, or untouched";
            Pc().mouse.move(100, 50);
            Pc().mouse.setButton(0, true);
            Pc().mouse.setButton(1, true);
            Registers status{3, 0, 7, 8};
            Intr(0x33, status);
            if (c.answersStatus) {
                EXPECT_EQ(status.bx, 3);
                EXPECT_EQ(status.cx, 100);
                EXPECT_EQ(status.dx, 50);
            } else {
                EXPECT_EQ(status.bx, 0) << "no driver: the registers stay";
                EXPECT_EQ(status.cx, 7);
            }
        }, "", options);
        EXPECT_EQ(result.status, 0);
    }
}

TEST(MouseDriver, ShowUndoesOneHideAndTheResetHides) {
    RunHeadless([] {
        Machine& pc = Pc();
        auto call = [](uint16_t f) {
            Registers r{f, 0, 0, 0};
            Intr(0x33, r);
        };
        call(0);
        EXPECT_FALSE(pc.mouse.visible());
        call(1);
        EXPECT_TRUE(pc.mouse.visible());
        call(2);
        call(2);
        call(1);
        EXPECT_FALSE(pc.mouse.visible());
        call(1);
        call(1);  // a show never goes beyond shown
        EXPECT_TRUE(pc.mouse.visible());
        call(2);
        EXPECT_FALSE(pc.mouse.visible());
    }, "");
}

TEST(MouseDriver, ATapIsHeldForAProgramThatReadsTheMouseAndForNoOther) {
    // Each step is a button event from the desktop ('D' down, 'U' up, left
    // button), a status call ('s', one poll and 10 us after the call
    // before), which must report the left button as the next character of
    // `seen` says, a reset ('R'), 100 polls of the keyboard alone ('k', as a
    // viewing makes), 400 ms without a poll ('f', a fade or a pause) or
    // 210 ms without one ('g', the menu dimming and brightening its grid).
    struct Case {
        const char* name;
        const char* steps;
        const char* seen;
    };
    const Case cases[] = {
        {"a tap between two status calls", "sDUss", "010"},
        {"a tap, then a second one before any call", "sDUDUss", "010"},
        {"a press seen, then released: up at once", "sDsUs", "010"},
        {"a tap, then a press that stays", "sDUDss", "011"},
        {"a held press", "Dsss", "111"},
        {"nothing", "ss", "00"},
        {"a tap while a file is shown", "skDUkkks", "00"},
        {"a tap at a viewing's end, then the menu resets", "skDURss", "000"},
        {"a double click: the second during the fade", "sDsUsfDUfs", "0100"},
        {"a tap during the reveal after the reset", "RfDUfss", "00"},
        {"a tap before any status call", "DUss", "00"},
        {"a reset forgets a held tap", "sDURss", "000"},
        {"a press held through a viewing is down after it", "skDsUs", "010"},
        {"reading again after a viewing: a tap is seen", "skssDUss", "00010"},
        {"a tap while a reading loop dims its grid", "ssDUgss", "0010"},
    };
    for (const Case& c : cases) {
        MouseDriver driver(DriverState::Present);
        MouseMoment moment;
        std::string seen;
        for (const char* step = c.steps; *step; ++step) {
            MouseRegisters regs{0, 0, 0, 0};
            switch (*step) {
                case 'D':
                case 'U':
                    driver.hostButton(0, *step == 'D');
                    break;
                case 'k':
                    moment.polls += 100;
                    moment.micros += 1000;
                    break;
                case 'f':
                    moment.micros += 400000;
                    break;
                case 'g':
                    moment.micros += 210000;
                    break;
                case 'R':
                    driver.interrupt(regs, moment);
                    break;
                case 's':
                    moment.polls += 1;
                    moment.micros += 10;
                    regs.ax = 3;
                    driver.interrupt(regs, moment);
                    seen += (regs.bx & 1) ? '1' : '0';
                    break;
            }
        }
        EXPECT_EQ(seen, c.seen) << c.name;
    }

    // Each button keeps its own tap.
    MouseDriver driver(DriverState::Present);
    MouseRegisters regs{3, 0, 0, 0};
    driver.interrupt(regs, MouseMoment{0, 1});
    driver.hostButton(1, true);
    driver.hostButton(1, false);
    driver.hostButton(2, true);
    driver.interrupt(regs, MouseMoment{10, 2});
    EXPECT_EQ(regs.bx, 6) << "right tapped, middle held";
    driver.interrupt(regs, MouseMoment{20, 3});
    EXPECT_EQ(regs.bx, 4);

    // Without a driver nobody will ever ask: a release is a release.
    MouseDriver none(DriverState::None);
    none.hostButton(0, true);
    none.hostButton(0, false);
    EXPECT_EQ(none.buttons(), 0);
}

TEST(Script, ALineThatDoesNotParseStopsTheRunWithStatus2) {
    const char* bad[] = {"key\n", "key Enterr\n", "mouse 1\n", "mouse 640 0\n", "wait -1\n", "press left right\n",
                         "jump 3\n", "shot\n", "type caf\xc3\xa9\n"};
    for (const char* script : bad) {
        bool ran = false;
        auto result = RunHeadless([&] { ran = true; }, std::string("# a comment\n\n") + script);
        EXPECT_EQ(result.status, 2) << script;
        EXPECT_FALSE(ran) << script;
        EXPECT_NE(result.stderrText.find("line 3"), std::string::npos) << result.stderrText;
    }
}

TEST(Script, KeysArriveWhenTheProgramWaitsAndTheRunEndsWith124AfterTheLast) {
    std::vector<std::string> seen;
    auto result = RunHeadless([&] {
        for (;;) {
            std::string k = PollKey();
            if (!k.empty()) seen.push_back(k);
        }
    }, "key a Enter Up\ntype xy\n");
    EXPECT_EQ(result.status, 124);
    EXPECT_EQ(result.stderrText, "script ended while the program waits for input\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "\r", std::string("\0H", 2), "x", "y"}));
}

TEST(Script, ClickReleasesOnceTheProgramHasSeenThePress) {
    std::vector<uint16_t> buttons;
    RunHeadless([&] {
        for (;;) {
            Registers r{3, 0, 0, 0};
            Intr(0x33, r);
            if (buttons.empty() || buttons.back() != r.bx) buttons.push_back(r.bx);
            if (r.bx) {
                EXPECT_EQ(r.cx, 200);
            }
        }
    }, "click 200 100\n");
    EXPECT_EQ(buttons, (std::vector<uint16_t>{0, 1, 0}));
}

TEST(Script, WaitLetsVirtualTimePassAndABusyProgramGetsItsCommandAfterASecond) {
    uint64_t keyAt = 0;
    RunHeadless([&] {
        while (!KeyPressed()) {
        }
        keyAt = Pc().clock.now();
    }, "wait 250\nkey a\n");
    EXPECT_GE(keyAt, 250000u);
    EXPECT_LT(keyAt, 260000u);

    uint64_t busyKeyAt = 0;
    RunHeadless([&] {
        // Draws between every poll: never stands still.
        for (int i = 0;; ++i) {
            Pc().video.touch();
            if (KeyPressed()) {
                busyKeyAt = Pc().clock.now();
                return;
            }
        }
    }, "key a\n");
    EXPECT_GE(busyKeyAt, 1000000u);
    EXPECT_LT(busyKeyAt, 1100000u);
}

TEST(Script, AProgramThatJustReadAKeyOrSawAPressIsNotYetWaiting) {
    // The program polls once more between reading its input and acting on
    // it; the next command must wait until it has acted.
    auto result = RunHeadless([] {
        EnterGraphicsMode();
        for (int acted = 0;;) {
            Registers status{3, 0, 0, 0};
            Intr(0x33, status);
            const bool input = !PollKey().empty() || status.bx != 0;
            if (input) {
                PollKey();  // one more poll before the program acts
                DrawLine(0, 0, 0, 0, ++acted);
            }
        }
    }, "key a\nshot after-key\nclick 5 5\nshot after-click\n");
    EXPECT_EQ(result.status, 124);
    EXPECT_EQ(result.shots.at("after-key").dot(0, 0), 1);
    EXPECT_EQ(result.shots.at("after-click").dot(0, 0), 2);
}
