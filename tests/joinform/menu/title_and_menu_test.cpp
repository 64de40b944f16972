// joinform's start: the logo reveal and the main menu, end to end through the
// headless host, by keys and by clicks.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "joinform/joinform.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_keyboard_files.h"
#include "support/application_run_spy.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::ApplicationRunSpy;
using testing_support::DelayObserver;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::Snapshot;
using testing_support::TakeSnapshot;

namespace {

// w and h are distances to the far edge dots, not dot counts: item 1 reaches from x 149 to 489 and
// from y 200 to 215, both ends included. The edge clicks below depend on this.
struct Rect {
    int x, y, w, h;
};
// Menu items 1..7 (index 0 unused).
constexpr std::array<Rect, 8> kItems = {{{0, 0, 0, 0},
                                         {149, 200, 340, 15},
                                         {149, 220, 340, 15},
                                         {149, 240, 340, 15},
                                         {149, 260, 340, 15},
                                         {149, 300, 60, 15},
                                         {289, 300, 60, 15},
                                         {429, 300, 60, 15}}};

// Other catches any mix of edge colours that fits none of the three known looks, so a half-drawn
// box cannot pass for a resting one.
enum class Look { Resting, Inverted, Absent, Other };

// A box's look from the middle of its top and left edges.
Look BoxLook(const Snapshot& s, int x1, int y1, int x2, int y2) {
    // Two dots stand for the whole box. For item 1 they are (319, 200) on the top edge and (149,
    // 207) on the left edge.
    const uint8_t top = s.dot((x1 + x2) / 2, y1), leftEdge = s.dot(x1, (y1 + y2) / 2);
    // A resting box has a white top and a dark left edge; a ticked or pressed one has the two
    // swapped.
    if (top == 15 && leftEdge == 8) return Look::Resting;
    if (top == 8 && leftEdge == 15) return Look::Inverted;
    // Both dots in the grey 7 of the background mean that no box is drawn there.
    if (top == 7 && leftEdge == 7) return Look::Absent;
    return Look::Other;
}
Look ItemLook(const Snapshot& s, int item) {
    const Rect& r = kItems[item];
    return BoxLook(s, r.x, r.y, r.x + r.w, r.y + r.h);
}
// The selection frame lies two dots outside the item. Around item 1 it runs from (147, 198) to
// (491, 217), and the frame of item 2 begins at y 218, so neighbouring frames do not share dots.
Look FrameLook(const Snapshot& s, int item) {
    const Rect& r = kItems[item];
    return BoxLook(s, r.x - 2, r.y - 2, r.x + r.w + 2, r.y + r.h + 2);
}
// The item the selection frame is around; 0 when none, -1 when several.
int SelectedItem(const Snapshot& s) {
    // Once a second frame is found the result becomes -1 and stays there, because -1 is not 0
    // either.
    int found = 0;
    for (int item = 1; item <= 7; ++item)
        if (FrameLook(s, item) != Look::Absent) found = found == 0 ? item : -1;
    return found;
}

// dot() gives a colour number, while this gives the red, green and blue that reach the display.
// Two different numbers can look the same, and the reveal test needs exactly that. The frame is
// stored row by row, 640 dots wide, with three bytes a dot.
std::array<uint8_t, 3> Shown(const Snapshot& s, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
    return {s.frame.rgb[i], s.frame.rgb[i + 1], s.frame.rgb[i + 2]};
}

// After INFO and APPLY the menu redraws itself one pass later without any
// input; the script could act between, so a short wait lets that pass run.
const std::string kSettle = "wait 1\n";

}  // namespace

TEST(TitleScreen, RevealsTheLogoLayerByLayerThroughThePalette) {
    std::vector<Snapshot> pauses;
    RunOptions options;
    // The observer takes a snapshot at every delay, so the intermediate palettes are kept without
    // help from the script.
    options.before = [&](Machine& pc) { DelayObserver(pc) = [&](Machine& m) { pauses.push_back(TakeSnapshot(m)); }; };
    auto result = RunHeadless(joinform::TitleScreen, "shot title\n", options);
    // The script does not choose EXIT. Runs like that end with 124 in these tests, while leaving
    // through EXIT gives 0.
    EXPECT_EQ(result.status, 124);
    const Snapshot& title = result.shots.at("title");

    // Final colours: the logo in five blues, white back; the rest standard.
    const std::array<Rgb, 16> expected = {{{0, 0, 0},
                                           {0, 0, 33},
                                           {0, 42, 0},
                                           {0, 42, 42},
                                           {42, 0, 0},
                                           {0, 0, 23},
                                           {0, 0, 53},
                                           {42, 42, 42},
                                           {21, 21, 21},
                                           {0, 0, 63},
                                           {21, 63, 21},
                                           {21, 63, 63},
                                           {63, 21, 21},
                                           {0, 0, 43},
                                           {63, 63, 21},
                                           {63, 63, 63}}};
    for (int i = 0; i < 16; ++i) {
        // Colour number i points to DAC register i, so the register checked next is the one that
        // dots of number i are shown with.
        EXPECT_EQ(title.palette[i], i);
        EXPECT_EQ(title.dac[i], expected[i]) << "attribute " << i;
    }

    // The frame: dark left and bottom, white top and right, grey inside.
    EXPECT_EQ(title.dot(1, 240), 8);
    EXPECT_EQ(title.dot(320, 478), 8);
    EXPECT_EQ(title.dot(320, 1), 15);
    EXPECT_EQ(title.dot(638, 240), 15);
    // The corner dot stays black: the frame's edges are checked one dot further in, at x = 1 and y
    // = 1.
    EXPECT_EQ(title.dot(0, 0), 0);
    EXPECT_EQ(title.dot(320, 450), 7);

    // Four pauses, none after the front layer. At pause k layers 1..k show
    // their blue; the later layers, the subtitle and the white edges still
    // look exactly like the background.
    ASSERT_EQ(pauses.size(), 4u);
    // The layers' colour numbers from back to front. In the final palette their blues rise in this
    // order: 23, 33, 43, 53, 63.
    const int layers[5] = {5, 1, 13, 6, 9};
    // A point in the grey area below the logo gives the background for all four pauses.
    const auto background = Shown(pauses[0], 320, 450);
    for (int k = 0; k < 4; ++k) {
        // Counts the dots of each colour number, so that the checks below cannot pass just because
        // a layer has no dots at all.
        std::array<int, 16> seen{};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t a = pauses[k].dot(x, y);
                // Stays -1 for the white 15 of the subtitle and edges, which therefore counts as
                // not yet revealed at every pause.
                int layer = -1;
                for (int j = 0; j < 5; ++j)
                    if (layers[j] == a) layer = j;
                // Dots that belong neither to a layer nor to the white parts have no part in the
                // reveal.
                if (layer < 0 && a != 15) continue;
                ++seen[a];
                // At the first pause, k = 0, just colour 5 may differ from the background; at the
                // last one, k = 3, only colour 9 of the layers must still be hidden.
                const bool revealed = layer >= 0 && layer <= k;
                if (revealed)
                    EXPECT_NE(Shown(pauses[k], x, y), background) << "layer " << layer + 1 << " at pause " << k + 1;
                else if (Shown(pauses[k], x, y) != background)
                    ADD_FAILURE() << "attribute " << int(a) << " visible at (" << x << "," << y << ") at pause "
                                  << k + 1;
            }
        // The layers overlap, so each must keep some dots that the ones in front do not cover.
        for (int a : layers) EXPECT_GT(seen[a], 0) << "every copy of the logo shows somewhere";
        EXPECT_GT(seen[15], 1000) << "subtitle and frame edges";
        // A layer has its final blue at its own pause already: at k = 2, register 13 holds {0, 0,
        // 43}.
        EXPECT_EQ(pauses[k].dac[layers[k]], expected[layers[k]]);
    }
    // {42, 42, 42} is the same grey as register 7, which is what hides the front layer until then.
    EXPECT_EQ(pauses[3].dac[9], (Rgb{42, 42, 42})) << "the front layer waits for the last step";
}

// The arguments are the colour number, then blue, green and red, while Rgb lists red first. So
// (12, 1, 2, 3) is read back as {3, 2, 1}.
TEST(TitleScreen, SetColourTakesBlueFirstAndIgnoresComponentsOutOfRange) {
    Rgb three{}, five{}, twelve{};
    auto result = RunHeadless(
        [&] {
            EnterGraphicsMode();
            joinform::SetColour(5, 23, 0, 0);
            // 64 is one above the largest DAC component, 63.
            joinform::SetColour(3, 64, 0, 0);
            // One bad component cancels the whole call: the two valid tens must not reach the
            // register either.
            joinform::SetColour(3, 10, -1, 10);
            joinform::SetColour(12, 1, 2, 3);
            // The registers are copied out inside the body, while the machine that Pc() stands for
            // is still running.
            five = Pc().dac.reg(5);
            three = Pc().dac.reg(3);
            twelve = Pc().dac.reg(12);
        },
        "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(five, (Rgb{0, 0, 23})) << "dark blue, not dark red";
    EXPECT_EQ(three, (Rgb{0, 42, 42})) << "unchanged";
    EXPECT_EQ(twelve, (Rgb{3, 2, 1}));
}

TEST(MainMenu, IsDrawnWithTheFrameAroundTheFirstItem) {
    auto result = RunHeadless(joinform::TitleScreen, "shot menu\n");
    const Snapshot& menu = result.shots.at("menu");
    for (int item = 1; item <= 7; ++item) EXPECT_EQ(ItemLook(menu, item), Look::Resting) << "item " << item;
    EXPECT_EQ(SelectedItem(menu), 1);
    // Labels in their colours, the prompt in 13.
    auto countIn = [&](int x1, int y1, int x2, int y2, uint8_t colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += menu.dot(x, y) == colour;
        return n;
    };
    // The counts are lower bounds: they show that text of the right colour is there without fixing
    // the exact shape of its letters.
    EXPECT_GT(countIn(200, 175, 480, 192, 13), 50) << "prompt";
    EXPECT_GT(countIn(225, 204, 400, 211, 10), 50) << "artist label";
    EXPECT_GT(countIn(270, 224, 380, 231, 11), 30) << "music label";
    EXPECT_GT(countIn(225, 244, 400, 251, 12), 50) << "programmer label";
    EXPECT_GT(countIn(225, 264, 400, 271, 14), 50) << "distro label";
    // APPLY is lettered in 8, which is also the colour of a box's dark edges. The counted area
    // stays inside the box, 429 to 489 by 300 to 315, so the edges do not add to the count.
    EXPECT_GT(countIn(442, 304, 480, 311, 8), 20) << "APPLY label";
}

// Up and Left step back, Down and Right step forward, and both ends wrap: Up from item 1 lands on
// 7, and Down from there returns to 1. Seven times Up goes all the way round.
TEST(MainMenu, ArrowKeysMoveTheFrameCyclically) {
    struct Case {
        const char* keys;
        int selected;
    };
    const Case cases[] = {
        {"Up", 7},
        {"Left", 7},
        {"Up Down", 1},
        {"Up Right", 1},
        {"Down Down", 3},
        {"Down Down Down Down", 5},
        {"Right Right Right Right Right", 6},
        {"Up Up Up Up Up Up Up", 1},
        {"x F1 Tab", 1},
    };
    for (const Case& c : cases) {
        auto result = RunHeadless(joinform::TitleScreen, std::string("key ") + c.keys + "\nshot menu\n");
        EXPECT_EQ(result.status, 124);
        const Snapshot& menu = result.shots.at("menu");
        EXPECT_EQ(SelectedItem(menu), c.selected) << c.keys;
        EXPECT_EQ(FrameLook(menu, c.selected), Look::Resting) << c.keys;
        // Moving the frame must not tick or press anything on its way.
        for (int item = 1; item <= 7; ++item) EXPECT_EQ(ItemLook(menu, item), Look::Resting) << c.keys;
    }
}

TEST(MainMenu, SpaceAndEnterTickPositionsAndTheTicksShow) {
    // Space ticks item 1, two steps lead to item 3, Enter ticks it, and Down moves on to 4. For
    // the second shot Up returns to 3 and Space takes its tick away, while item 1 keeps its own.
    auto result = RunHeadless(joinform::TitleScreen,
                              "key Space Down Down Enter Down\nshot ticked\nkey Up Space\nshot "
                              "unticked\n");
    const Snapshot& ticked = result.shots.at("ticked");
    EXPECT_EQ(ItemLook(ticked, 1), Look::Inverted);
    EXPECT_EQ(ItemLook(ticked, 2), Look::Resting);
    EXPECT_EQ(ItemLook(ticked, 3), Look::Inverted);
    EXPECT_EQ(ItemLook(ticked, 4), Look::Resting);
    EXPECT_EQ(SelectedItem(ticked), 4);
    const Snapshot& unticked = result.shots.at("unticked");
    EXPECT_EQ(ItemLook(unticked, 3), Look::Resting);
    EXPECT_EQ(ItemLook(unticked, 1), Look::Inverted);
    EXPECT_EQ(FrameLook(unticked, 3), Look::Resting) << "the frame takes the item's state";
}

// EXIT is item 5. Three times Left goes 1, 7, 6, 5 and four times Down goes 2, 3, 4, 5. The click
// at (149, 300) hits the corner dot of its box.
TEST(MainMenu, ExitByEnterOrClickClearsTheScreenAndEndsWith0) {
    for (const char* script :
         {"key Left Left Left\nkey Enter\n", "key Down Down Down Down Space\n", "click 179 307\n", "click 149 300\n"}) {
        // Starts as false, so the test also fails if the hook does not run.
        bool cleared = false;
        RunOptions options;
        options.after = [&](Machine& pc) {
            const Snapshot s = TakeSnapshot(pc);
            // Looks at the colour numbers and not at the colours shown, so a screen that is merely
            // black through its palette would not count as cleared.
            cleared = std::all_of(s.planar.begin(), s.planar.end(), [](uint8_t a) { return a == 0; });
        };
        auto result = RunHeadless(joinform::TitleScreen, script, options);
        EXPECT_EQ(result.status, 0) << script << result.stderrText;
        EXPECT_TRUE(cleared) << script;
    }
}

TEST(MainMenu, ClicksInsideAnItemAndOnItsEdgeDotsToggleIt) {
    // The edge clicks use the outermost dots: 489 = 149 + 340 is the right edge of item 1, (149,
    // 215) is its lower left corner, and (320, 240) lies on the top edge of item 3.
    auto result = RunHeadless(joinform::TitleScreen,
                              "click 300 228\nshot inside\nclick 489 210\nshot rightEdge\nclick 149 215\nshot "
                              "leftCorner\nclick 320 240\nshot topEdge\n");
    const Snapshot& inside = result.shots.at("inside");
    EXPECT_EQ(ItemLook(inside, 2), Look::Inverted);
    EXPECT_EQ(SelectedItem(inside), 2);
    EXPECT_EQ(FrameLook(inside, 2), Look::Inverted);

    // The second click ticks item 1 and moves the frame there.
    const Snapshot& rightEdge = result.shots.at("rightEdge");
    EXPECT_EQ(ItemLook(rightEdge, 1), Look::Inverted);
    EXPECT_EQ(ItemLook(rightEdge, 2), Look::Inverted) << "ticks stay";
    EXPECT_EQ(SelectedItem(rightEdge), 1);

    const Snapshot& leftCorner = result.shots.at("leftCorner");
    // This was the second click on item 1, so its tick is gone again, while the frame stays.
    EXPECT_EQ(ItemLook(leftCorner, 1), Look::Resting);
    EXPECT_EQ(SelectedItem(leftCorner), 1);

    const Snapshot& topEdge = result.shots.at("topEdge");
    EXPECT_EQ(ItemLook(topEdge, 3), Look::Inverted);
    EXPECT_EQ(SelectedItem(topEdge), 3);
}

TEST(MainMenu, ClicksOnThePromptTheGapsAndTheFrameChangeNothing) {
    // The clicks miss by as little as possible. Item 2 is selected and spans x 149 to 489, so 148
    // and 490 are one dot outside it, and y 219 lies between its frame at 218 and its top edge at
    // 220.
    auto result = RunHeadless(joinform::TitleScreen,
                              "key Down\nshot before\nclick 250 185\nclick 300 217\nclick 300 219\nclick 148 228\n"
                              "click 490 228\nclick 250 307\nclick 420 290\nclick 300 390\nclick 320 60\nshot after\n");
    EXPECT_EQ(result.status, 124);
    // Comparing every dot catches any change, not just a moved frame or a tick.
    EXPECT_EQ(result.shots.at("before").planar, result.shots.at("after").planar);
    EXPECT_EQ(SelectedItem(result.shots.at("after")), 2);
}

TEST(MainMenu, ApplyWithNothingTickedLeavesTheScreenAsItWas) {
    // The spy is not handed to the run; it takes effect by being alive, so it has to be declared
    // before RunHeadless is called.
    ApplicationRunSpy spy;
    // Up from item 1 wraps to APPLY. It is tried by Enter and then by a click, each followed by a
    // wait so that the shot shows the redrawn menu.
    auto result = RunHeadless(joinform::TitleScreen, "key Up\nshot before\nkey Enter\n" + kSettle +
                                                         "shot after\nclick 450 307\n" + kSettle + "shot clicked\n");
    EXPECT_EQ(result.status, 124);
    EXPECT_TRUE(spy.calls.empty());
    EXPECT_EQ(result.shots.at("before").planar, result.shots.at("after").planar);
    EXPECT_EQ(result.shots.at("before").planar, result.shots.at("clicked").planar);
    EXPECT_EQ(ItemLook(result.shots.at("after"), 7), Look::Resting);
}

TEST(MainMenu, ApplyHandsTheTicksOverAndRestoresWhatTheRunCovered) {
    ApplicationRunSpy spy;
    // The black box covers all seven items and the prompt, so the menu can only look right
    // afterwards if it is put back.
    spy.draw = [] { FillBox(148, 150, 490, 329, 0); };  // the forms paint over the menu
    auto result =
        RunHeadless(joinform::TitleScreen, "key Enter Down Down Enter Down Down Down Down\nshot before\nkey Enter\n" +
                                               kSettle + "shot after\nkey Enter\n" + kSettle + "shot again\n");
    EXPECT_EQ(result.status, 124);
    ASSERT_EQ(spy.calls.size(), 2u);
    // The four numbers follow items 1 to 4, with 1 for a ticked one. Enter was pressed on items 1
    // and 3 before the four steps down to APPLY.
    EXPECT_EQ(spy.calls[0], (std::array<int16_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(spy.calls[1], (std::array<int16_t, 4>{1, 0, 1, 0})) << "the ticks survive APPLY";

    // The run starts with APPLY pressed and the ticks showing.
    EXPECT_EQ(ItemLook(spy.screens[0], 7), Look::Inverted);
    // The spy's screen still shows the edges that its own draw turns to 0, so it was taken before
    // that drawing.
    EXPECT_EQ(FrameLook(spy.screens[0], 7), Look::Inverted);
    EXPECT_EQ(ItemLook(spy.screens[0], 1), Look::Inverted);
    EXPECT_EQ(ItemLook(spy.screens[0], 3), Look::Inverted);

    // Afterwards the menu is back as it was, APPLY resting, 1 and 3 ticked.
    const Snapshot& before = result.shots.at("before");
    EXPECT_EQ(before.planar, result.shots.at("after").planar);
    // The second Enter needs no arrow keys in front of it, because the frame is still around APPLY
    // after the first run.
    EXPECT_EQ(before.planar, result.shots.at("again").planar);
    EXPECT_EQ(ItemLook(before, 1), Look::Inverted);
    EXPECT_EQ(ItemLook(before, 3), Look::Inverted);
    EXPECT_EQ(ItemLook(before, 7), Look::Resting);
}

TEST(MainMenu, ApplyByClickRunsWithTheClickedTicks) {
    ApplicationRunSpy spy;
    auto result =
        RunHeadless(joinform::TitleScreen, "click 300 268\nclick 300 228\nclick 460 310\n" + kSettle + "shot after\n");
    EXPECT_EQ(result.status, 124);
    ASSERT_EQ(spy.calls.size(), 1u);
    // The clicks hit item 4 at y 268 and then item 2 at y 228. The result is ordered by item and
    // not by the order of the clicks.
    EXPECT_EQ(spy.calls[0], (std::array<int16_t, 4>{0, 1, 0, 1}));
    EXPECT_EQ(SelectedItem(result.shots.at("after")), 7);
    EXPECT_EQ(ItemLook(result.shots.at("after"), 7), Look::Resting);
}

TEST(MainMenu, APressActsOnTheItemItBeganOnWhereverItIsReleased) {
    // A fast hand: pressed on ARTIST and moved on before the release.
    const struct {
        // Names the case in a failure message through SCOPED_TRACE.
        const char* what;
        int toX, toY;  // where the button comes up
        int selected;
    } cases[] = {
        {"released over APPLY: no application", 450, 307, 1},
        {"released over EXIT: the program goes on", 170, 307, 1},
        {"released over MUSIC: music stays unticked", 300, 228, 1},
        {"released off every item", 600, 400, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ApplicationRunSpy spy;
        // The press at (300, 207) is on item 1, and the pointer moves away while the button is
        // down. The wait after the release gives a wrongly started action time to show.
        auto result = RunHeadless(joinform::TitleScreen, "mouse 300 207\npress\nmouse " + std::to_string(c.toX) + " " +
                                                             std::to_string(c.toY) + "\nrelease\n" + kSettle +
                                                             "shot after\n");
        EXPECT_EQ(result.status, 124);
        EXPECT_TRUE(spy.calls.empty());
        const Snapshot& after = result.shots.at("after");
        EXPECT_EQ(ItemLook(after, 1), Look::Inverted);
        // None of the other items may react, including the one the button came up over.
        for (int item = 2; item <= 7; ++item) EXPECT_EQ(ItemLook(after, item), Look::Resting) << item;
        EXPECT_EQ(SelectedItem(after), c.selected);
    }
}

TEST(MainMenu, ATapOnMusicDuringTheRevealTicksNothing) {
    // At one of the reveal's pauses (the window waits them out) a tap, or a
    // press still held when the menu is up, on MUSIC.
    struct Case {
        const char* what;
        // Counted from 1, which fits the observer below: it raises its counter before comparing.
        int pause;  // the pause tapped at, 1..4
        // False leaves the button down through the rest of the reveal, and the script then
        // releases it once the menu is up.
        bool release;
        Look music;
    };
    for (const Case& c : {Case{"a tap at the first pause", 1, true, Look::Resting},
                          Case{"a tap at the last pause", 4, true, Look::Resting},
                          Case{"a press held into the menu, then released", 4, false, Look::Inverted}}) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        // Declared inside the loop so that the count starts again for each case.
        int pauses = 0;
        options.before = [&](Machine& pc) {
            DelayObserver(pc) = [&](Machine& m) {
                if (++pauses != c.pause) return;
                // The pointer has to be on MUSIC, item 2, before the button goes down, so that the
                // press belongs to that item.
                m.pointerMoved(300, 228);
                m.buttonChanged(0, true);
                if (c.release) m.buttonChanged(0, false);
            };
        };
        // A tap that is over before the menu appears leaves MUSIC resting. A press still held at
        // that moment counts, so MUSIC ends up ticked.
        auto result = RunHeadless(joinform::TitleScreen, std::string(c.release ? "" : "release\n") + kSettle +
                                                            "shot menu\n", options);
        EXPECT_EQ(result.status, 124);
        EXPECT_EQ(ItemLook(result.shots.at("menu"), 2), c.music);
    }
}

TEST(MainMenu, WorksFromTheKeyboardWithoutAMouseDriver) {
    ApplicationRunSpy spy;
    RunOptions options;
    // With no driver the menu has to run on keys alone: three steps down reach item 4, Enter ticks
    // it, three more reach APPLY, and the last Enter starts the run.
    options.mouse = DriverState::None;
    auto result =
        RunHeadless(joinform::TitleScreen, "click 300 268\nkey Down Down Down Enter Down Down Down Enter\n", options);
    EXPECT_EQ(result.status, 124);
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0], (std::array<int16_t, 4>{0, 0, 0, 1})) << "the click did nothing";
}
