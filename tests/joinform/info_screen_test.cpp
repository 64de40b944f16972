// The information screen, opened from the menu's INFO item and on its own.
#include <gtest/gtest.h>

#include "joinform/joinform.h"
#include "joinform/lib/mouse.h"
#include "platform/devices/machine.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::Snapshot;
using testing_support::TakeSnapshot;

namespace {

int CountIn(const Snapshot& s, int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += s.dot(x, y) == colour;
    return n;
}

bool SameRows(const Snapshot& a, const Snapshot& b, int y1, int y2) {
    return std::equal(a.planar.begin() + y1 * 640, a.planar.begin() + (y2 + 1) * 640, b.planar.begin() + y1 * 640);
}

// After INFO the menu redraws itself one pass later without any input; the
// script could act between, so a short wait lets that pass run.
const std::string kSettle = "wait 1\n";

// InfoScreen alone, entered as the menu enters it: pointer hidden.
void InfoScreenAlone() {
    EnterGraphicsMode();
    joinform::ResetJoinformState();
    joinform::MouseReset();
    joinform::InfoScreen();
}

}  // namespace

TEST(InfoScreen, ShowsTheSamePanelAtEveryOpeningAndGivesTheMenuBack) {
    auto result = RunHeadless(joinform::TitleScreen, "key Up Up\nshot menu\nkey Enter\nshot info1\nkey Enter\n" +
                                                         kSettle + "shot back1\nkey Enter\nshot info2\nkey Space\n" +
                                                         kSettle + "shot back2\n");
    EXPECT_EQ(result.status, 124);
    const Snapshot& menu = result.shots.at("menu");
    const Snapshot& info = result.shots.at("info1");

    EXPECT_EQ(info.dac[2], (Rgb{30, 30, 30}));
    EXPECT_EQ(info.dac[3], (Rgb{38, 38, 38}));
    EXPECT_EQ(info.dac[4], (Rgb{50, 50, 50}));
    EXPECT_EQ(info.dac[9], (Rgb{0, 0, 63})) << "the logo keeps its colours";

    // Panel, the area below the logo cleared, and the logo left alone above.
    EXPECT_EQ(info.dot(148, 200), 8);
    EXPECT_EQ(info.dot(300, 100), 15);
    EXPECT_EQ(info.dot(489, 200), 15);
    EXPECT_EQ(CountIn(info, 2, 138, 147, 475, 7), 146 * 338) << "left of the panel";
    EXPECT_EQ(CountIn(info, 490, 138, 635, 475, 7), 146 * 338) << "right of the panel";
    EXPECT_EQ(CountIn(info, 149, 330, 489, 475, 7), 341 * 146) << "below the panel";
    EXPECT_TRUE(SameRows(info, menu, 0, 99));

    // The extruded title: three grey layers under a white face.
    for (uint8_t layer : {2, 3, 4, 15}) EXPECT_GT(CountIn(info, 184, 180, 470, 199, layer), 40) << int(layer);
    EXPECT_GT(CountIn(info, 220, 214, 420, 220, 8), 20) << "V 1.0";
    EXPECT_GT(CountIn(info, 220, 234, 420, 240, 15), 50) << "BY THE TOVREK";

    // DONE: outer and inner box, a grey ring between them, the label in 8.
    EXPECT_EQ(info.dot(287, 298), 8);
    EXPECT_EQ(info.dot(288, 298), 7);
    EXPECT_EQ(info.dot(289, 298), 8);
    EXPECT_EQ(info.dot(320, 288), 15);
    EXPECT_EQ(info.dot(320, 290), 15);
    EXPECT_GT(CountIn(info, 305, 295, 330, 301, 8), 20);

    EXPECT_EQ(info.planar, result.shots.at("info2").planar);
    EXPECT_EQ(info.dac, result.shots.at("info2").dac);
    EXPECT_EQ(result.shots.at("back1").planar, menu.planar) << "menu, frame and INFO as before";
    EXPECT_EQ(result.shots.at("back2").planar, menu.planar);
}

TEST(InfoScreen, OnlyALeftPressInsideTheInnerDoneBoxEnterOrSpaceCloseIt) {
    auto result = RunHeadless(joinform::TitleScreen,
                              "key Up Up\nshot menu\nkey Enter\nshot info\n"
                              "click 288 296\nclick 350 296\nclick 320 306\nclick 320 289\nclick 200 200\n"
                              "mouse 320 296\npress right\nrelease right\npress middle\nrelease middle\n"
                              "key x Esc Tab Backspace Down\nshot still\nclick 289 296\n" +
                                  kSettle + "shot closed\n");
    EXPECT_EQ(result.status, 124);
    EXPECT_EQ(result.shots.at("still").planar, result.shots.at("info").planar);
    EXPECT_EQ(result.shots.at("closed").planar, result.shots.at("menu").planar);
}

TEST(InfoScreen, EndsOnThePressItselfWithDonePressedAndThePointerHidden) {
    bool buttonStillDown = false, pointerHidden = false;
    Snapshot end;
    RunOptions options;
    options.after = [&](Machine& pc) {
        buttonStillDown = (pc.mouse.buttons() & 1) != 0;
        pointerHidden = !pc.mouse.visible();
        end = TakeSnapshot(pc);
    };
    // The shot comes at the poll right after the press: the script stays busy
    // until the screen has returned.
    auto result = RunHeadless(InfoScreenAlone, "mouse 349 305\npress\nshot pressing\n", options);
    EXPECT_EQ(result.status, 0) << "returned instead of waiting";
    EXPECT_TRUE(buttonStillDown);
    EXPECT_TRUE(pointerHidden);
    // Both DONE boxes drawn again inverted, their insides kept.
    EXPECT_EQ(end.dot(287, 298), 15);
    EXPECT_EQ(end.dot(320, 288), 8);
    EXPECT_EQ(end.dot(289, 298), 15);
    EXPECT_EQ(end.dot(320, 290), 8);
    EXPECT_EQ(end.dot(288, 298), 7);
    EXPECT_GT(CountIn(end, 305, 295, 330, 301, 8), 20) << "the label survives";
}

TEST(InfoScreen, WithoutAMouseDriverOnlyTheKeysCloseIt) {
    RunOptions options;
    options.mouse = DriverState::None;
    auto result = RunHeadless(InfoScreenAlone, "click 300 296\nshot still\nkey Enter\n", options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.shots.count("still"), 1u) << "the click did not close it";
}
