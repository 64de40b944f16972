// The viewer's start, menu and exit, end to end through the headless host.
#include <gtest/gtest.h>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::DelayObserver;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::ScratchDirectory;

namespace {

const Rgb kMenuPalette[16] = {{0, 0, 0},    {0, 0, 35},   {0, 0, 40},   {0, 0, 45},   {0, 0, 50},   {0, 0, 55},
                              {0, 0, 60},   {42, 42, 42}, {37, 37, 37}, {24, 24, 24}, {27, 27, 27}, {31, 31, 31},
                              {34, 34, 34}, {37, 37, 37}, {40, 40, 40}, {63, 63, 63}};

// The 16 colours the viewer's attributes show, as the DAC holds them.
std::vector<Rgb> AttributeColours(const Machine& pc) {
    std::vector<Rgb> colours;
    for (uint8_t reg : ansiview::AttributeMap) colours.push_back(pc.dac.reg(reg));
    return colours;
}

}  // namespace

TEST(ViewerMenu, IsDrawnInBlackThenFadedInToTheMenuColours) {
    ScratchDirectory dir;
    std::vector<std::vector<Rgb>> steps;
    RunOptions options;
    options.before = [&](Machine& pc) {
        DelayObserver(pc) = [&](Machine& m) { steps.push_back(AttributeColours(m)); };
    };
    auto result = RunHeadless(ansiview::AnsiviewMain, "shot menu\n", options);
    EXPECT_EQ(result.status, 124);
    const auto& menu = result.shots.at("menu");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(menu.dac[ansiview::AttributeMap[i]], kMenuPalette[i]) << "attribute " << i;

    // 63 steps of 5 ms; the first step raises every component that is still low by one.
    ASSERT_GE(steps.size(), 63u);
    EXPECT_EQ(steps[0][15], (Rgb{1, 1, 1}));
    EXPECT_EQ(steps[0][0], (Rgb{0, 0, 0}));
    EXPECT_EQ(steps[41][7], (Rgb{42, 42, 42}));
    EXPECT_EQ(steps[40][7], (Rgb{41, 41, 41}));
    EXPECT_EQ(steps[62][15], (Rgb{63, 63, 63}));

    // What the menu shows, in the attributes that draw it.
    EXPECT_EQ(menu.dot(320, 240), 14) << "outer frame's fill";
    EXPECT_EQ(menu.dot(60, 60), 9) << "title panel";
    EXPECT_EQ(menu.dot(4, 4), 9) << "outermost ring of the frame, ascending 0: colour 14 - 6 + 1";
    EXPECT_EQ(menu.dot(9, 9), 14) << "innermost ring";
    EXPECT_EQ(menu.dot(340, 390), 9) << "paging arrows' strip";
}

TEST(ViewerMenu, EscFadesToWhiteThenToBlackAndEndsWithStatus0) {
    ScratchDirectory dir;
    std::vector<std::vector<Rgb>> steps;
    uint64_t endAt = 0;
    RunOptions options;
    options.before = [&](Machine& pc) {
        DelayObserver(pc) = [&](Machine& m) { steps.push_back(AttributeColours(m)); };
    };
    options.after = [&](Machine& pc) {
        endAt = pc.clock.now();
        EXPECT_EQ(pc.video.mode(), VideoMode::Text80x25) << "back in the text mode";
    };
    auto result = RunHeadless(ansiview::AnsiviewMain, "key Esc\n", options);
    EXPECT_EQ(result.status, 0) << result.stderrText;
    // The last 126 delays: 63 steps to white, then 63 to black.
    ASSERT_GE(steps.size(), 63u * 3);
    const size_t white = steps.size() - 126;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(steps[white + 62][i], (Rgb{63, 63, 63})) << "white, attribute " << i;
        EXPECT_EQ(steps.back()[i], (Rgb{0, 0, 0})) << "black, attribute " << i;
    }
    EXPECT_NE(steps[white + 61][0], (Rgb{63, 63, 63})) << "black reaches white only at the last step";
    EXPECT_EQ(steps[white + 63][15], (Rgb{62, 62, 62})) << "the black fade starts from white";
    EXPECT_GE(endAt, 63u * 5000 * 2 + 63u * 6000);
}

TEST(ViewerMenu, KeysThatMeanNothingChangeNothing) {
    // With no art file, Enter has nothing to open; K, M, P and H are only
    // arrows as extended codes; F1 is ignored and the keys typed after it are
    // thrown away (the Esc among them), so only the last Esc ends the viewer.
    ScratchDirectory dir;
    auto result = RunHeadless(ansiview::AnsiviewMain,
                              "shot before\nkey Enter\nkey K M P H k\nkey F1 Esc\nshot after\nkey Esc\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.shots.at("before").planar, result.shots.at("after").planar);
}

TEST(ViewerMenu, HotLettersWorkInBothCases) {
    ScratchDirectory dir;
    auto result = RunHeadless(ansiview::AnsiviewMain, "key l\nshot lit\nkey A\nshot ans\nkey s\nshot mode2\nkey Esc\n");
    EXPECT_EQ(result.status, 0);
    // The extension field's text row: "LIT" and "ANS" differ there.
    const auto& lit = result.shots.at("lit");
    const auto& ans = result.shots.at("ans");
    bool differs = false;
    for (int y = 200; y < 208; ++y)
        for (int x = 333; x < 357; ++x) differs |= lit.dot(x, y) != ans.dot(x, y);
    EXPECT_TRUE(differs);
    EXPECT_NE(result.shots.at("mode2").planar, ans.planar) << "S shows the next screen mode";
}
