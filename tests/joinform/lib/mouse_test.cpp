// joinform's mouse module over the platform's four driver states.
#include <gtest/gtest.h>

#include "joinform/lib/mouse.h"
#include "platform/services/running_pc.h"
#include "support/test_support.h"

using namespace joinform;
using platform::DriverState;
using testing_support::RunHeadless;
using testing_support::RunOptions;

namespace {

// Runs the body inside a headless program with the given driver state. The mouse module is global,
// so it is reset first; otherwise what an earlier case decided would carry over. The script is
// empty, so status 0 means the body returned by itself. A failed ASSERT here leaves only this
// helper, and the calling test goes on.
template <typename Body>
void WithDriver(DriverState state, Body body) {
    RunOptions options;
    options.mouse = state;
    const auto result = RunHeadless(
        [&] {
            ResetMouseModule();
            body(platform::Pc());
        },
        "", options);
    ASSERT_EQ(result.status, 0) << result.stderrText;
}

constexpr uint16_t kPoison = 0x5555;  // in the register record: never loaded

}  // namespace

TEST(Mouse, TheFourDriverStates) {
    struct Case {
        DriverState state;
        int16_t present;
        // With a driver the five are reset, show, hide, show and status. A refusing driver gets
        // the reset alone, as MousePresent is then 0.
        uint64_t callsReachingTheDriver;
        bool resetLoadedTheRecord;
    };
    const Case cases[] = {
        {DriverState::Present, 1, 5, true},
        {DriverState::None, 0, 0, false},
        {DriverState::Dead, 0, 0, false},
        {DriverState::Refusing, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        WithDriver(c.state, [&](platform::Machine& pc) {
            // Position and buttons are set before the reset, and the status read further down must
            // still find them.
            pc.mouse.move(300, 200);
            pc.mouse.setButton(0, true);
            pc.mouse.setButton(1, true);
            MouseModule.registers.bx = kPoison;
            MouseReset();
            EXPECT_EQ(MouseModule.MouseChecked, 1);
            EXPECT_EQ(MouseModule.MousePresent, c.present);
            EXPECT_EQ(MouseModule.registers.bx != kPoison, c.resetLoadedTheRecord);
            // Poisoned again because a refused reset has already written the record; only this
            // second mark shows whether the later calls reach it.
            MouseModule.registers.ax = kPoison;
            MouseShow();
            MouseHide();
            MouseShow();
            // The start values differ from 300, 200 and from a released button, so both a write
            // and an untouched x or y can be seen.
            int16_t x = 100, y = 50, left = 1, middle = 1, right = 1;
            MouseStatus(x, y, left, middle, right);
            EXPECT_EQ(MouseModule.registers.ax != kPoison, c.present == 1) << "later calls reach the record";
            EXPECT_EQ(pc.mouse.calls(), c.callsReachingTheDriver);
            if (c.present) {
                EXPECT_EQ(x, 300);
                EXPECT_EQ(y, 200);
                EXPECT_EQ(left, 1);
                EXPECT_EQ(middle, 0);
                EXPECT_EQ(right, 1);
                EXPECT_TRUE(pc.mouse.visible()) << "reset hid it, show, hide, show";
            } else {
                EXPECT_EQ(x, 100) << "x and y stay as passed";
                EXPECT_EQ(y, 50);
                EXPECT_EQ(left, 0) << "no button down";
                EXPECT_EQ(middle, 0);
                EXPECT_EQ(right, 0);
                EXPECT_FALSE(pc.mouse.visible());
            }
            EXPECT_EQ(MouseModule.MouseChecked, 1) << "decided once";
            EXPECT_EQ(MouseModule.MousePresent, c.present);
        });
    }
}

TEST(Mouse, StatusDecodesTheButtonWord) {
    struct Case {
        bool leftDown, rightDown, middleDown;  // button word bits 0, 1, 2
        int16_t left, middle, right;
    };
    // All eight words from 0 to 7. The inputs follow the bit order but the results go left,
    // middle, right: {false, true, false} is word 2 and gives 0, 0, 1.
    const Case cases[] = {
        {false, false, false, 0, 0, 0}, {true, false, false, 1, 0, 0}, {false, true, false, 0, 0, 1},
        {true, true, false, 1, 0, 1},   {false, false, true, 0, 1, 0}, {true, false, true, 1, 1, 0},
        {false, true, true, 0, 1, 1},   {true, true, true, 1, 1, 1},
    };
    WithDriver(DriverState::Present, [&](platform::Machine& pc) {
        MouseReset();
        for (const Case& c : cases) {
            pc.mouse.setButton(0, c.leftDown);
            pc.mouse.setButton(1, c.rightDown);
            pc.mouse.setButton(2, c.middleDown);
            // 9 is never a decoded value, so a button left unwritten shows up.
            int16_t x = 0, y = 0, left = 9, middle = 9, right = 9;
            MouseStatus(x, y, left, middle, right);
            pc.video.touch();  // busy between its polls: the empty script does not end the run
            EXPECT_EQ(MouseModule.statusBx, pc.mouse.buttons());
            EXPECT_EQ(left, c.left) << "word " << pc.mouse.buttons();
            EXPECT_EQ(middle, c.middle) << "word " << pc.mouse.buttons();
            EXPECT_EQ(right, c.right) << "word " << pc.mouse.buttons();
        }
    });
}

TEST(Mouse, AButtonWordAboveSevenLeavesTheCallersButtons) {
    // Without a driver the status word is never filled; one left above 7
    // decodes to nothing.
    WithDriver(DriverState::None, [](platform::Machine&) {
        MouseReset();
        // 8 is the first word past the eight that decode; the distinct 5, 6 and 7 would also show
        // a swap.
        MouseModule.statusBx = 8;
        int16_t x = 1, y = 2, left = 5, middle = 6, right = 7;
        MouseStatus(x, y, left, middle, right);
        EXPECT_EQ(left, 5);
        EXPECT_EQ(middle, 6);
        EXPECT_EQ(right, 7);
    });
}

// Neither body calls MouseReset, so MouseCall has to work straight from a freshly reset module.
TEST(Mouse, MouseCallHandsTheRegistersBothWays) {
    WithDriver(DriverState::Present, [](platform::Machine& pc) {
        pc.mouse.move(639, 0);
        pc.mouse.setButton(2, true);
        int16_t ax = 0, bx = 0, cx = 0, dx = 0;
        MouseCall(ax, bx, cx, dx);
        // The cast is needed because 0xFFFF held in an int16_t is -1, which does not equal the int
        // 65535.
        EXPECT_EQ(static_cast<uint16_t>(ax), 0xFFFF) << "reset: installed";
        EXPECT_EQ(bx, 3) << "three buttons";
        // Function 3 reads position and buttons: the stale 7 and 8 must give way to 639 and 0, and
        // the held middle button is bit 2, so bx becomes 4.
        ax = 3, bx = 0, cx = 7, dx = 8;
        MouseCall(ax, bx, cx, dx);
        EXPECT_EQ(ax, 3);
        EXPECT_EQ(bx, 4);
        EXPECT_EQ(cx, 639);
        EXPECT_EQ(dx, 0);
    });
    WithDriver(DriverState::Dead, [](platform::Machine&) {
        // With a dead driver nothing is answered, so all four values must come back as passed.
        int16_t ax = 3, bx = -1, cx = 7, dx = 8;
        MouseCall(ax, bx, cx, dx);
        EXPECT_EQ(ax, 3);
        EXPECT_EQ(bx, -1);
        EXPECT_EQ(cx, 7);
        EXPECT_EQ(dx, 8);
    });
}
