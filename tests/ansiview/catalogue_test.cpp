// The file catalogue and the picker: the list built from the directory
// search, the grid and its highlight bar, the arrow moves and the grid click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ansiview/viewer.h"
#include "ansiview/viewer_state.h"
#include "platform/services/running_pc.h"
#include "platform/services/graphics_kernel.h"
#include "support/test_support.h"

using namespace platform;
using ansiview::ViewerState;
using testing_support::DelayObserver;
using testing_support::RunHeadless;
using testing_support::RunOptions;
using testing_support::ScratchDirectory;
using testing_support::Snapshot;

namespace {

std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.ANS", i);
    return name;
}

// A fresh viewer state on the menu's screen, with `names` list entries.
void SetUpGrid(int names, int top, int cell) {
    ansiview::ResetViewerState();
    InitGraph(VGA, VGAHi, "");
    for (int i = 1; i <= names; ++i) ViewerState().FileList[i] = Name(i);
    ViewerState().FileCount = static_cast<int16_t>(names);
    ViewerState().TopIndex = static_cast<int16_t>(top);
    ViewerState().CursorCell = ViewerState().PreviousCell = static_cast<int16_t>(cell);
    ViewerState().WorkPalette[8] = {37, 37, 37};
}

// Name position of a grid cell.
int CellX(int cell) { return 186 + 110 * (cell / 10); }
int CellY(int cell) { return 266 + 10 * (cell % 10); }
// A dot of the bar's bright middle row, right of any name.
bool Highlighted(const Machine& pc, int cell) { return pc.video.dot(CellX(cell) + 90, CellY(cell) + 3) == 14; }

struct Move {
    const char* what;
    int names, top, cell;
    uint8_t code;
    // Expected; a move that does nothing draws nothing.
    int top2, cell2;
    enum { Nothing, Highlight, Redraw } effect;
};

constexpr uint8_t kLeft = 75, kRight = 77, kDown = 80, kUp = 72;

const Move kMoves[] = {
    {"ten names: right from cell 3 goes to the last name", 10, 1, 3, kRight, 1, 9, Move::Highlight},
    {"ten names: right from the last name", 10, 1, 9, kRight, 1, 9, Move::Nothing},
    {"ten names: left from cell 9 goes to the first entry", 10, 1, 9, kLeft, 1, 0, Move::Highlight},
    {"ten names: left from the first entry", 10, 1, 0, kLeft, 1, 0, Move::Nothing},
    {"ten names: down from the last name", 10, 1, 9, kDown, 1, 9, Move::Nothing},
    {"ten names: down", 10, 1, 4, kDown, 1, 5, Move::Highlight},
    {"ten names: up from the first entry", 10, 1, 0, kUp, 1, 0, Move::Nothing},
    {"ten names: up", 10, 1, 5, kUp, 1, 4, Move::Highlight},
    {"35 names: down from the last cell scrolls to entry 31", 35, 1, 29, kDown, 11, 20, Move::Redraw},
    {"35 names: up from the first cell of a view at 11 lands on entry 10", 35, 11, 0, kUp, 1, 9, Move::Redraw},
    {"35 names: down from a column's bottom goes to the next column's top", 35, 1, 9, kDown, 1, 10,
     Move::Highlight},
    {"35 names: up from a column's top goes to the previous column's bottom", 35, 1, 10, kUp, 1, 9,
     Move::Highlight},
    {"35 names: right from the third column scrolls", 35, 1, 20, kRight, 11, 20, Move::Redraw},
    {"35 names: right past the last name stops there, scrolled", 35, 1, 25, kRight, 11, 24, Move::Redraw},
    {"35 names: left from the first column scrolls back", 35, 11, 5, kLeft, 1, 5, Move::Redraw},
    {"35 names: left within the view", 35, 11, 15, kLeft, 11, 5, Move::Highlight},
    {"35 names: down from the last name", 35, 11, 24, kDown, 11, 24, Move::Nothing},
    {"35 names: right from the last name", 35, 11, 24, kRight, 11, 24, Move::Nothing},
    {"zero names: left", 0, 1, 0, kLeft, 1, 0, Move::Nothing},
    {"zero names: right", 0, 1, 0, kRight, 1, 0, Move::Nothing},
    {"zero names: down", 0, 1, 0, kDown, 1, 0, Move::Nothing},
    {"zero names: up", 0, 1, 0, kUp, 1, 0, Move::Nothing},
    {"another code", 35, 1, 5, 71, 1, 5, Move::Nothing},
};

}  // namespace

TEST(MoveSelection, FollowsTheGridRules) {
    for (const Move& m : kMoves) {
        SCOPED_TRACE(m.what);
        int delays = 0;
        RunOptions options;
        options.before = [&](Machine& pc) { DelayObserver(pc) = [&](Machine&) { ++delays; }; };
        const auto result = RunHeadless(
            [&] {
                SetUpGrid(m.names, m.top, m.cell);
                Machine& pc = Pc();
                const uint64_t drawn = pc.video.serial();
                ansiview::MoveSelection(m.code);
                EXPECT_EQ(ViewerState().TopIndex, m.top2);
                EXPECT_EQ(ViewerState().CursorCell, m.cell2);
                EXPECT_EQ(ViewerState().PreviousCell, m.cell2);
                switch (m.effect) {
                    case Move::Nothing:
                        EXPECT_EQ(pc.video.serial(), drawn) << "nothing drawn";
                        break;
                    case Move::Highlight:
                        EXPECT_EQ(delays, 0) << "the grid is not redrawn";
                        EXPECT_TRUE(Highlighted(pc, m.cell2));
                        EXPECT_FALSE(Highlighted(pc, m.cell)) << "the previous cell is plain again";
                        break;
                    case Move::Redraw:
                        EXPECT_EQ(delays, 42) << "the grid is redrawn with its fades";
                        EXPECT_TRUE(Highlighted(pc, m.cell2));
                        break;
                }
                if (m.names > 0) {
                    EXPECT_LE(ViewerState().TopIndex + ViewerState().CursorCell, ViewerState().FileCount);
                }
            },
            "", options);
        EXPECT_EQ(result.status, 0) << result.stderrText;
    }
}

namespace {

struct Click {
    const char* what;
    int names, previous;
    int x, y;
    int cell;    // expected CursorCell
    bool opens;  // LastChar becomes 13
};

const Click kClicks[] = {
    {"a first click on a name highlights it", 12, 0, 300, 270, 10, false},
    {"a second click on the highlighted name opens it", 12, 10, 300, 270, 10, true},
    {"a click on an empty cell opens the highlighted file", 12, 3, 300, 320, 3, true},
    {"zero names: a click counts as a second click", 0, 0, 200, 270, 0, true},
    {"a click on a row's border line is no cell's", 12, 4, 300, 275, 4, false},
    {"a click left of a cell's area", 12, 4, 180, 270, 4, false},
    {"the third column answers up to x 501", 30, 0, 501, 270, 20, false},
    {"x 502 is outside it", 30, 0, 502, 270, 0, false},
};

}  // namespace

TEST(GridClick, HighlightsOnTheFirstClickAndOpensOnTheSecond) {
    for (const Click& c : kClicks) {
        SCOPED_TRACE(c.what);
        const auto result = RunHeadless(
            [&] {
                SetUpGrid(c.names, 1, c.previous);
                ViewerState().LastChar = 1;
                ansiview::GridClick(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
                EXPECT_EQ(ViewerState().CursorCell, c.cell);
                EXPECT_EQ(ViewerState().PreviousCell, c.cell);
                EXPECT_EQ(ViewerState().LastChar, c.opens ? 13 : 1);
            },
            "");
        EXPECT_EQ(result.status, 0) << result.stderrText;
    }
}

namespace {

// The text row of a text-mode snapshot (row from 1), without trailing blanks.
std::string TextRow(const Snapshot& s, int row) {
    std::string text;
    for (int col = 0; col < 80; ++col) text += static_cast<char>(s.text[(row - 1) * 80 + col] & 0xFF);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

TEST(GridClick, ThroughTheMenuFirstClickHighlightsSecondOpens) {
    ScratchDirectory dir;
    for (int i = 1; i <= 25; ++i) dir.write(Name(i), Name(i));
    // Column 2 starts at entry 21; x 490 lies in its cell but outside the
    // grid's hot zone, so that click does nothing. The two "mouse" lines
    // after a click are taken at the menu's polls between the button coming
    // up and the click being acted on (its key test and its release wait).
    const std::string settle = "mouse 300 280\nmouse 300 280\n";
    const auto result = RunHeadless(ansiview::AnsiviewMain, "click 490 270\n" + settle + "shot none\n" +
                                                                "click 300 280\n" + settle + "shot first\n" +
                                                                "click 300 280\n" + settle +
                                                                "shot view\nkey Esc\nkey Esc\n");
    EXPECT_EQ(result.status, 0) << result.stderrText;
    const Snapshot& first = result.shots.at("first");
    EXPECT_EQ(first.dot(CellX(11) + 90, CellY(11) + 3), 14) << "cell 11 highlighted";
    EXPECT_EQ(first.dot(CellX(0) + 90, CellY(0) + 3), 9) << "cell 0 plain again";
    EXPECT_EQ(result.shots.at("none").dot(CellX(0) + 90, CellY(0) + 3), 14) << "the click at x 490 did nothing";
    EXPECT_EQ(TextRow(result.shots.at("view"), 2), Name(12));
}

TEST(BuildFileList, ListsMatchingDosNamesAndEndsWithAnEmptyEntry) {
    ScratchDirectory dir;
    for (const char* name : {"b.ans", "A.ANS", "notes.txt", "A_NAME_LONGER_THAN_TWELVE.ANS", "x.lit"})
        dir.write(name, "x");
    RunHeadless(
        [] {
            ansiview::ResetViewerState();
            ViewerState().TopIndex = 21;
            ViewerState().CursorCell = 5;
            ansiview::ClearFileList();
            ansiview::BuildFileList("Ans");
            EXPECT_EQ(ViewerState().FileCount, 3);
            EXPECT_EQ(ViewerState().FileList[1], "A.ANS");
            EXPECT_EQ(ViewerState().FileList[2], "A_NAME~1.ANS");
            EXPECT_EQ(ViewerState().FileList[3], "B.ANS");
            EXPECT_EQ(ViewerState().FileList[4], "");
            EXPECT_EQ(ViewerState().TopIndex, 1);
            EXPECT_EQ(ViewerState().CursorCell, 0);

            // A rebuild for another extension leaves nothing of the old list.
            ViewerState().Extension = "LIT";
            InitGraph(VGA, VGAHi, "");
            ansiview::RebuildList();
            EXPECT_EQ(ViewerState().FileCount, 1);
            EXPECT_EQ(ViewerState().FileList[1], "X.LIT");
            EXPECT_EQ(ViewerState().FileList[2], "");
            EXPECT_EQ(ViewerState().FileList[3], "");

            ansiview::ClearFileList();
            ansiview::BuildFileList("TXT2");
            EXPECT_EQ(ViewerState().FileCount, 0);
            EXPECT_EQ(ViewerState().FileList[1], "");
        },
        "");
}

TEST(BuildFileList, KeepsTheFirst2000AndCellsBeyondShowNothing) {
    ScratchDirectory dir;
    for (int i = 1; i <= 2005; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%04d.ANS", i);
        dir.write(name, "");
    }
    RunHeadless(
        [] {
            SetUpGrid(0, 1, 0);
            ansiview::ClearFileList();
            ansiview::BuildFileList("ANS");
            EXPECT_EQ(ViewerState().FileCount, 2000);
            EXPECT_EQ(ViewerState().FileList[2000], "N2000.ANS");
            EXPECT_EQ(ViewerState().FileList[2001], "") << "nothing written beyond the list";

            // The last view: its third column lies beyond entry 2000.
            ViewerState().TopIndex = 1981;
            ansiview::DrawFileGrid(180, 260, 1981, 30);
            int second = 0, third = 0;
            for (int y = 264; y < 366; ++y)
                for (int x = 290; x < 500; ++x)
                    if (Pc().video.dot(x, y) == 8) ++(x < 396 ? second : third);
            EXPECT_GT(second, 0) << "entries 1991..2000";
            EXPECT_EQ(third, 0) << "cells beyond entry 2000";
            // The right arrow from the last name does nothing.
            ViewerState().CursorCell = ViewerState().PreviousCell = 19;
            ansiview::MoveSelection(kRight);
            EXPECT_EQ(ViewerState().CursorCell, 19);
        },
        "");
}

TEST(DrawFileGrid, DimsTheNamesIntoThePanelThenBringsThemBack) {
    std::vector<Rgb> steps;
    RunOptions options;
    options.before = [&](Machine& pc) { DelayObserver(pc) = [&](Machine& m) { steps.push_back(m.dac.reg(56)); }; };
    RunHeadless(
        [] {
            SetUpGrid(3, 1, 0);
            ansiview::DrawFileGrid(180, 260, 1, 30);
        },
        "", options);
    ASSERT_EQ(steps.size(), 42u);
    for (int i = 0; i < 21; ++i) {
        const uint8_t down = static_cast<uint8_t>(std::max(36 - i, 24));
        const uint8_t up = static_cast<uint8_t>(std::min(25 + i, 37));
        EXPECT_EQ(steps[i], (Rgb{down, down, down})) << "dimming step " << i;
        EXPECT_EQ(steps[21 + i], (Rgb{up, up, up})) << "brightening step " << i;
    }
}

TEST(DrawFileGrid, ShowsTheFirstTwelveCharactersOfALongName) {
    auto dots = [](const std::string& name) {
        std::vector<std::pair<int, int>> lit;
        RunHeadless(
            [&] {
                SetUpGrid(1, 1, 0);
                ViewerState().FileList[1] = name;
                ansiview::DrawFileGrid(180, 260, 1, 30);
                for (int y = 262; y < 276; ++y)
                    for (int x = 180; x < 300; ++x)
                        if (Pc().video.dot(x, y) == 8) lit.emplace_back(x, y);
            },
            "");
        return lit;
    };
    EXPECT_EQ(dots("ABCDEFGHIJKLMNOP.ANS"), dots("ABCDEFGHIJKL"));
    EXPECT_NE(dots("ABCDEFGHIJK"), dots("ABCDEFGHIJKL"));
}

TEST(HighlightEntry, DrawsTheSixRingBarAndRepaintsThePreviousCell) {
    RunHeadless(
        [] {
            SetUpGrid(12, 1, 0);
            ansiview::HighlightEntry(180, 260, 0, 0);
            ansiview::HighlightEntry(180, 260, 0, 11);
            const Machine& pc = Pc();
            const int cx = CellX(11), cy = CellY(11);
            const int rows[12] = {9, 10, 11, 12, 13, 14, 14, 13, 12, 11, 10, 9};
            for (int i = 0; i < 12; ++i) EXPECT_EQ(pc.video.dot(cx + 90, cy - 2 + i), rows[i]) << "row " << i;
            EXPECT_EQ(pc.video.dot(cx - 6, cy + 3), 9) << "the bar's left end";
            EXPECT_EQ(pc.video.dot(cx + 100, cy + 3), 9) << "the bar's right end";
            EXPECT_EQ(pc.video.dot(cx - 7, cy + 3), 0) << "nothing beyond it";
            EXPECT_EQ(pc.video.dot(cx + 101, cy + 3), 0);
            int nameDots = 0;
            for (int y = cy; y < cy + 8; ++y)
                for (int x = cx; x < cx + 64; ++x) nameDots += pc.video.dot(x, y) == 8;
            EXPECT_EQ(nameDots, 0) << "the highlighted name is drawn in 9";
            // Cell 0 is plain again: panel colour with its name in 8.
            int plain = 0, other = 0;
            for (int y = CellY(0) - 2; y <= CellY(0) + 9; ++y)
                for (int x = CellX(0) - 6; x <= CellX(0) + 100; ++x) {
                    const uint8_t d = pc.video.dot(x, y);
                    if (d == 8) ++plain;
                    else if (d != 9) ++other;
                }
            EXPECT_GT(plain, 0);
            EXPECT_EQ(other, 0);
        },
        "");
}
