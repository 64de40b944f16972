// The 320x200 overview, end to end: the menu set to "VGA 320x200", Enter on
// the only art file, the picture read from the 64 KB window as the fade-out
// begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ansiview/overview_palette.h"
#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/devices/machine.h"
#include "platform/hosts/png/png_writer.h"
#include "platform/hosts/session.h"
#include "support/test_support.h"

using namespace platform;
using testing_support::DelayObserver;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

constexpr int kWidth = 320;
const std::string kEsc = "\x1b";

struct OverviewRun {
    RunResult result;
    bool faded = false;
    Snapshot atFade;                            // the picture as the fade-out begins
    std::vector<std::vector<Rgb>> fadeSteps;    // the DAC after each step of it
};

// Keys for after the Enter that opens the file: a shot at the final wait, a
// key that ends it, and Esc in the menu.
const std::string kLookAndLeave = "shot view\nkey Space\nkey Esc\n";

// "A.ANS" holding `art`, shown through the menu in the fourth screen mode.
OverviewRun RunOverview(const std::string& art, const std::string& afterEnter = kLookAndLeave,
                        RunOptions options = {}) {
    ScratchDirectory dir;
    dir.write("A.ANS", art);
    OverviewRun run;
    options.before = [&run](Machine& pc) {
        DelayObserver(pc) = [&run](Machine& m) {
            if (m.video.mode() != VideoMode::Linear320x200) return;
            if (!run.faded) {
                run.faded = true;
                run.atFade = testing_support::TakeSnapshot(m);
                if (const char* folder = std::getenv("VANTO_TEST_SHOTS")) {
                    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
                    WritePng(std::string(folder) + "/overview-" + test->name() + ".png", run.atFade.frame);
                }
            }
            std::vector<Rgb> dac;
            for (int i = 0; i < 256; ++i) dac.push_back(m.dac.reg(i));
            run.fadeSteps.push_back(dac);
        };
    };
    run.result = RunHeadless(ansiview::AnsiviewMain, "key S S S\nkey Enter\n" + afterEnter, options);
    return run;
}

uint8_t At(const Snapshot& s, int x, int y) { return s.window[y * kWidth + x]; }

// Every byte of the window that is not 0, as (offset, value).
std::vector<std::pair<int, int>> Lit(const Snapshot& s) {
    std::vector<std::pair<int, int>> lit;
    for (int i = 0; i < 65536; ++i)
        if (s.window[i] != 0) lit.emplace_back(i, s.window[i]);
    return lit;
}

int Offset(int x, int y) { return y * kWidth + x; }

}  // namespace

TEST(Overview, PlainTextScrollsUpFromTheBottomRowOneTextRowPerLine) {
    // The Enter that opened the file scrolls once before anything is read;
    // each CR scrolls by two dot rows; a letter lights only its lower dot in
    // light grey (247) on black; nothing after the SUB is shown.
    auto run = RunOverview("A\r\nBB\r\nCCC\x1aHIDDEN");
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    ASSERT_TRUE(run.faded);
    const std::vector<std::pair<int, int>> expected = {
        {Offset(120, 195), 247},                                                   // row 97
        {Offset(120, 197), 247}, {Offset(121, 197), 247},                          // row 98
        {Offset(120, 199), 247}, {Offset(121, 199), 247}, {Offset(122, 199), 247}, // row 99
    };
    EXPECT_EQ(Lit(run.atFade), expected);
}

TEST(Overview, LongLinesWrapAtEightyColumnsInsideTheStrip) {
    auto run = RunOverview(std::string(81, 'X'));
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    const auto& s = run.atFade;
    for (int x = 120; x <= 199; ++x) EXPECT_EQ(At(s, x, 197), 247) << "x " << x;
    EXPECT_EQ(At(s, 120, 199), 247) << "the 81st character opens the next row";
    EXPECT_EQ(Lit(s).size(), 81u);
}

TEST(Overview, LoadsItsPaletteAndFadesAllEntriesOut) {
    auto run = RunOverview("X");
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    const Snapshot& view = run.result.shots.at("view");
    EXPECT_EQ(view.mode, static_cast<int>(VideoMode::Linear320x200));
    for (int i = 0; i < 256; ++i) {
        const auto& p = ansiview::OverviewPalette[i];
        EXPECT_EQ(view.dac[i], (Rgb{uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)})) << "entry " << i;
    }
    ASSERT_EQ(run.fadeSteps.size(), 63u);
    for (int i = 0; i < 256; ++i) {
        const auto& p = ansiview::OverviewPalette[i];
        auto down = [](int v) { return uint8_t(std::max(v - 1, 0)); };
        EXPECT_EQ(run.fadeSteps.front()[i], (Rgb{down(p.r), down(p.g), down(p.b)})) << "entry " << i;
        EXPECT_EQ(run.fadeSteps.back()[i], (Rgb{})) << "entry " << i;
    }
}

TEST(Overview, ShadesAreMixedColoursAndOtherCharactersTheirPattern) {
    struct Cell {
        const char* what;
        int upper, lower;
    };
    // One line at the bottom row; each character one dot column from x 120.
    const std::string art = kEsc + "[0;34m" + "\xB0\xDB A" +      // blue on black
                            kEsc + "[32;44m" + "\xB0\xB1\xB2 \xDF\xDC" +  // green on blue
                            kEsc + "[0;1;34m" + "\xB0" +          // bright blue on black
                            kEsc + "[47m" + "\xB1" +              // ... on light grey
                            kEsc + "[0;37m" + "\xB2\xDE";         // light grey on black
    const Cell cells[] = {
        {"light blue on black", 1, 1},     {"full block, blue", 241, 241}, {"space on black", 0, 0},
        {"letter, blue", 0, 241},          {"light green on blue", 7, 7},  {"medium green on blue", 8, 8},
        {"dark green on blue", 9, 9},      {"space on blue", 241, 241},    {"upper half, green", 242, 241},
        {"lower half, green", 241, 242},   {"light bright blue on black", 103, 103},
        {"medium bright blue on grey", 120, 120}, {"dark grey on black", 66, 66},
        {"right half block: no dot", 0, 0},
    };
    auto run = RunOverview(art);
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    int x = 120;
    for (const Cell& cell : cells) {
        EXPECT_EQ(At(run.atFade, x, 198), cell.upper) << cell.what << ", upper dot";
        EXPECT_EQ(At(run.atFade, x, 199), cell.lower) << cell.what << ", lower dot";
        ++x;
    }
    size_t lit = 0;
    for (const Cell& cell : cells) lit += (cell.upper != 0) + (cell.lower != 0);
    EXPECT_EQ(Lit(run.atFade).size(), lit) << "nothing else is drawn";
}

TEST(Overview, EscStopsAtOnceWithoutTheFinalWaitOtherKeysPause) {
    // A long file read at 100 characters a second, so that the keys come
    // while it is being read. Without a final wait, the menu shot and the Esc
    // that ends the viewer both reach the menu.
    std::string art;
    for (int i = 0; i < 300; ++i) art += "LINE " + std::to_string(i) + "\r\n";
    struct Case {
        const char* keys;
        bool toTheEnd;
    };
    const Case cases[] = {
        {"key Esc\n", false},
        {"key Space\nkey Esc\n", false},           // paused, then stopped
        {"key x\nkey y\nkey Esc\n", false},       // paused, resumed, stopped
        {"key Right\nwait 60000\nshot view\nkey Space\n", true},  // an arrow's two codes pause and resume
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        RunOptions options;
        options.charactersPerSecond = 100;
        auto run = RunOverview(art, std::string(c.keys) + "shot menu\nkey Esc\n", options);
        EXPECT_EQ(run.result.status, 0) << run.result.stderrText;
        ASSERT_TRUE(run.result.shots.count("menu"));
        EXPECT_EQ(run.result.shots.at("menu").mode, static_cast<int>(VideoMode::Planar640x480));
        ASSERT_TRUE(run.faded);
        int rows = 0;
        for (int y = 1; y < 200; y += 2) rows += At(run.atFade, 120, y) != 0;
        if (c.toTheEnd) {
            EXPECT_EQ(rows, 99) << "the screen full, the last line end leaving the bottom row empty";
            EXPECT_EQ(run.result.shots.at("view").mode, static_cast<int>(VideoMode::Linear320x200));
        } else {
            EXPECT_GE(rows, 1);
            EXPECT_LT(rows, 100) << "stopped long before the end";
        }
    }
}

TEST(Overview, ADotWhoseRowIsOffTheScreenIsNotDrawn) {
    const std::string art = "A" +
                            kEsc + "[50B" + "BB" +          // row 149: below the screen
                            kEsc + "[200A" + "CC" +         // row -51: above it
                            kEsc + "[H" + "D" +             // row 1
                            kEsc + "[A" + "E" +             // row 0: dots 0 and 1
                            kEsc + "[A" + "F" +             // row -1
                            kEsc + "[H" + kEsc + "[-99C" + kEsc + "[-99C" + "G";  // far left
    auto run = RunOverview(art);
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    const std::vector<std::pair<int, int>> expected = {
        {Offset(121, 1), 247},  // E
        {Offset(120, 3), 247},  // D
        {Offset(120, 199), 247},  // A
    };
    EXPECT_EQ(Lit(run.atFade), expected);
}

TEST(Overview, NoCursorMoveWritesBeyondTheScreen) {
    // Cursor moves of every kind, far in every direction, between letters and
    // line ends: nothing lands in the window's bytes past the screen.
    std::mt19937 random(7);
    const char* moves[] = {"[99A", "[99B", "[999C", "[-99C", "[99D", "[H", "[120;1H", "[5;-99H", "[s", "[u", "[D"};
    std::string art;
    for (int i = 0; i < 3000; ++i) {
        art += kEsc + moves[random() % std::size(moves)];
        art += std::string(1 + random() % 3, "\xDB#\xB0"[random() % 3]);
        if (random() % 7 == 0) art += "\r\n";
    }
    auto run = RunOverview(art);
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    ASSERT_TRUE(run.faded);
    for (int i = 64000; i < 65536; ++i) ASSERT_EQ(run.atFade.window[i], 0) << "offset " << i;
}

TEST(Overview, ClearScreenSequenceClearsEverythingAndRestartsAtTheTop) {
    auto run = RunOverview("AAAA\r\nBB" + kEsc + "[2J" + "C");
    ASSERT_EQ(run.result.status, 0) << run.result.stderrText;
    const std::vector<std::pair<int, int>> expected = {{Offset(120, 3), 247}};
    EXPECT_EQ(Lit(run.atFade), expected);
}

TEST(Overview, ScreenClearOfTheInterpreterReloadsTheMixedColours) {
    Rgb entry0{9, 9, 9};
    std::vector<Rgb> dac;
    RunOptions options;
    options.after = [&](Machine& pc) {
        EXPECT_EQ(pc.video.mode(), VideoMode::Linear320x200);
        entry0 = pc.dac.reg(0);
        for (int i = 0; i < 256; ++i) dac.push_back(pc.dac.reg(i));
    };
    RunHeadless(ansiview::ClearOverviewScreen, "", options);
    EXPECT_EQ(entry0, (Rgb{0, 0, 0}));
    ASSERT_EQ(dac.size(), 256u);
    for (int i = 1; i < 256; ++i) {
        const auto& p = ansiview::OverviewPalette[i];
        EXPECT_EQ(dac[i], (Rgb{uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)})) << "entry " << i;
    }
}

TEST(Overview, TheMenuComesBackInTheSameModeAndFile) {
    auto run = RunOverview("X", "key Space\nshot menu\nkey Esc\n");
    EXPECT_EQ(run.result.status, 0);
    ASSERT_TRUE(run.result.shots.count("menu"));
    EXPECT_EQ(run.result.shots.at("menu").mode, static_cast<int>(VideoMode::Planar640x480));
    EXPECT_EQ(ansiview::ViewerState().ScreenMode, 4);
    EXPECT_TRUE(ansiview::ViewerState().OverviewView);
}

TEST(Overview, AFileGoneSinceTheListWasBuiltEndsWithTheRunTimeErrorAndTheMenuLeftAsItWas) {
    ScratchDirectory dir;
    dir.write("A.ANS", "X");
    RunOptions options;
    options.before = [&](Machine& pc) {
        DelayObserver(pc) = [&](Machine&) { std::remove((dir.path() + "/A.ANS").c_str()); };
    };
    VideoMode mode = VideoMode::Text80x25;
    options.after = [&](Machine& pc) { mode = pc.video.mode(); };
    auto result = RunHeadless(ansiview::AnsiviewMain, "key S S S\nkey Enter\n", options);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.stderrText.find("Runtime error 2 at "), std::string::npos) << result.stderrText;
    EXPECT_EQ(mode, VideoMode::Planar640x480);
}
