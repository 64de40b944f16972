// The menu's hot zones, clicked through the script: a click inside a zone
// does what its key does, a click on its border does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "support/test_support.h"

using namespace platform;
using ansiview::ViewerState;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::ScratchDirectory;

namespace {

// What a run leaves behind.
struct Outcome {
    int status;
    int screenMode;
    std::string extension;
    int topIndex, cursorCell, previousCell;
    int viewMode;                 // the screen mode at the shot "view", -1 without one
    std::vector<uint8_t> screen;  // the menu at the end, when the run ends there

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "{status " << o.status << ", mode " << o.screenMode << ", extension \"" << o.extension
               << "\", top " << o.topIndex << ", cell " << o.cursorCell << ", previous " << o.previousCell
               << ", view mode " << o.viewMode << (o.screen.empty() ? ", no screen}" : ", screen}");
}

// The menu with 25 art files, `script` run on it. The two shots at the end
// let the last action finish drawing before the screen is kept.
Outcome RunMenu(const std::string& script, RunOptions options = {}) {
    ScratchDirectory dir;
    for (int i = 1; i <= 25; ++i) dir.write("F" + std::to_string(100 + i).substr(1) + ".ANS", "x");
    auto result = RunHeadless(ansiview::AnsiviewMain, script + "shot settle\nshot end\n", options);
    Outcome o{result.status, ViewerState().ScreenMode, ViewerState().Extension, ViewerState().TopIndex,
              ViewerState().CursorCell, ViewerState().PreviousCell, -1, {}};
    if (result.shots.count("view")) o.viewMode = result.shots.at("view").mode;
    if (result.shots.count("end")) o.screen = result.shots.at("end").planar;
    return o;
}

// The menu reads the pointer, then the keyboard, then waits for the release
// before it acts on a zone; each of these is a poll at which the script may
// go on. Two shots after an action let it finish before the next command.
const std::string kSettle = "shot acting\nshot acted\n";

std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n" + kSettle; }

struct Zone {
    const char* name;
    int x, y, width, height;
    int insideX, insideY;
    const char* key;     // the key the zone stands for
    const char* before;  // sets the menu up so that the key changes something
    const char* after;   // what the person does next
    bool borders;        // whether to click the four borders
};

// The published zones, with a point inside each.
const Zone kZones[] = {
    {"screen mode", 94, 194, 122, 20, 155, 204, "key S\n", "", "", true},
    {"View Ansis", 14, 294, 142, 22, 85, 305, "key A\n", "key L\n", "", true},
    {"View Literature", 14, 324, 142, 22, 85, 335, "key L\n", "", "", true},
    {"ESC button", 494, 414, 72, 20, 530, 424, "key Esc\n", "", "", true},
    {"extension field", 314, 192, 62, 20, 345, 202, "key E\n", "", "type XY\nkey Esc\n", true},
    {"file grid, second name", 180, 260, 306, 112, 200, 280, "key Down\n", "", "", true},
    {"file grid, highlighted name", 180, 260, 306, 112, 200, 270, "key Enter\n", "", "shot view\nkey Space\n", false},
    {"right paging arrow", 349, 384, 8, 12, 353, 390, "key Right\n", "", "", true},
    {"left paging arrow", 325, 384, 8, 12, 329, 390, "key Left\n", "key Right\nshot moving\nshot moved\n", "", true},
};

}  // namespace

TEST(HotZones, AClickInsideDoesWhatTheKeyDoesAndOnTheBorderNothing) {
    for (const Zone& z : kZones) {
        SCOPED_TRACE(z.name);
        const std::string before = z.before, after = z.after;
        const Outcome byKey = RunMenu(before + z.key + kSettle + after);
        const Outcome nothing = RunMenu(before + after);
        ASSERT_NE(byKey, nothing) << "the key changes something";
        EXPECT_EQ(RunMenu(before + Click(z.insideX, z.insideY) + after), byKey);
        if (!z.borders) continue;
        const int borders[4][2] = {
            {z.x, z.insideY}, {z.x + z.width, z.insideY}, {z.insideX, z.y}, {z.insideX, z.y + z.height}};
        for (const auto& b : borders) {
            SCOPED_TRACE(testing::Message() << "border " << b[0] << "," << b[1]);
            EXPECT_EQ(RunMenu(before + Click(b[0], b[1]) + after), nothing);
        }
    }
}

TEST(HotZones, TheGridAnswersOnlyUpToItsZonesRightEdge) {
    // x 486..501 still lies in the third column's cells, but not in the zone.
    const Outcome nothing = RunMenu("");
    EXPECT_EQ(RunMenu(Click(490, 270)), nothing);
    EXPECT_NE(RunMenu(Click(480, 270)), nothing);
}

TEST(HotZones, AZoneActsOnceWhenTheButtonIsReleasedWherePressed) {
    ScratchDirectory dir;
    // Pressed on the mode field, moved away while held, released elsewhere.
    auto result = RunHeadless(ansiview::AnsiviewMain,
                              "shot before\nmouse 155 204\npress\nshot held\nmouse 600 60\nshot moved\n"
                              "release\nshot settle\nshot after\n");
    EXPECT_EQ(result.status, 124);
    auto field = [&](const char* shot) {
        std::vector<uint8_t> dots;
        for (int y = 193; y <= 214; ++y)
            for (int x = 93; x <= 216; ++x) dots.push_back(result.shots.at(shot).dot(x, y));
        return dots;
    };
    EXPECT_EQ(field("held"), field("before")) << "nothing while the button is down";
    EXPECT_EQ(field("moved"), field("before"));
    EXPECT_NE(field("after"), field("before"));
    EXPECT_EQ(ViewerState().ScreenMode, 2) << "one step, not one per poll";
}

TEST(HotZones, APressMadeWhileAFileIsShownIsNotActedOnByTheMenu) {
    // Each file holds one character: the viewing waits for a key at its end,
    // and the script presses and releases the button there.
    const std::string tap = "press\nrelease\n";
    struct Case {
        const char* what;
        std::string script;
        int screenMode;
        bool menuAtEnd;
    };
    const Case cases[] = {
        {"a tap over the screen-mode box", "key Enter\nmouse 155 204\n" + tap + "key Space\n", 1, true},
        {"a double click on the highlighted name", "mouse 200 270\n" + tap + tap + "key Space\n", 1, true},
        {"a press held from the viewing into the menu, released there", "key Enter\nmouse 155 204\npress\nkey Space\n" +
                                                                             kSettle + "release\n",
         2, true},
        {"the same tap in the menu", "mouse 155 204\n" + tap, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = RunMenu(c.script);
        EXPECT_EQ(o.status, 124);
        EXPECT_EQ(o.screenMode, c.screenMode);
        EXPECT_EQ(!o.screen.empty(), c.menuAtEnd) << "the menu, not a second viewing";
    }
}

TEST(HotZones, WithoutAWorkingDriverClicksDoNothingAndKeysStillWork) {
    struct Case {
        DriverState driver;
        int modeAfterClick;
    };
    const Case cases[] = {{DriverState::None, 1}, {DriverState::Dead, 1}, {DriverState::Refusing, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        RunOptions options;
        options.mouse = c.driver;
        EXPECT_EQ(RunMenu(Click(155, 204), options).screenMode, c.modeAfterClick);
        EXPECT_EQ(RunMenu(Click(155, 204) + "key S\n", options).screenMode, c.modeAfterClick + 1);
        EXPECT_EQ(RunMenu("key Esc\n", options).status, 0);
    }
}

TEST(ViewerMouse, StatusGivesThePositionAndTheThreeButtons) {
    int16_t x = 0, y = 0;
    bool left = true, middle = true, right = false;
    RunHeadless(
        [&] {
            for (int i = 0; i < 100 && !right; ++i) ansiview::MouseStatus(x, y, left, middle, right);
        },
        "mouse 100 50\npress right\n");
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_TRUE(right);
    EXPECT_FALSE(left);
    EXPECT_FALSE(middle);
}

TEST(ViewerMouse, WithoutADriverEveryCallLeavesItsValuesAlone) {
    int16_t x = 5, y = 7;
    bool left = true, middle = false, right = true, down = true;
    RunOptions options;
    options.mouse = DriverState::None;
    RunHeadless(
        [&] {
            ansiview::MouseReset();
            ansiview::MouseShow();
            ansiview::MouseHide();
            ansiview::MouseStatus(x, y, left, middle, right);
            down = ansiview::MouseButtonDown();
            ansiview::MouseWaitRelease();
        },
        "press\n", options);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    EXPECT_TRUE(left);
    EXPECT_FALSE(middle);
    EXPECT_TRUE(right);
    EXPECT_FALSE(down);
}
